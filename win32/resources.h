// SPDX-License-Identifier: MIT
#pragma once

// The program's icon in its resources (korvane.rc), shared by the window and the resource
// script.
#define kIconResource 1
