// SPDX-License-Identifier: MIT
// Writes the program's icon for the desktop into an icon theme folder:
// DIR/<n>x<n>/apps/<app id>.png for every size n given, and DIR/scalable/apps/<app id>.svg.
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>

#include "base/release.h"
#include "ui/app_icon.h"

namespace {

// Writes one SVG and a PNG for each size given, and stops with status 1 at the first that fails,
// leaving those already written. The SVG goes through Write, where QSaveFile replaces an existing
// file only at commit, so a failed write leaves the old one whole; the PNGs are saved directly by
// the image.
bool Write(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
         file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [SIZE...]\n", argv[0]);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLatin1(korvane::kAppId);
  if (!Write(dir + "/scalable/apps/" + name + ".svg", korvane::AppIconSvg().toUtf8())) {
    std::fprintf(stderr, "%s: cannot write the SVG icon under %s\n", argv[0], argv[1]);
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString folder = dir + QStringLiteral("/%1x%1/apps/").arg(size);
    // atoi gives 0 for text without a leading number, so such a size is refused before a folder is
    // made.
    if (size <= 0 || !QDir().mkpath(folder) ||
        !korvane::AppIconImage(size).save(folder + name + ".png", "PNG")) {
      std::fprintf(stderr, "%s: cannot write the icon of size %s\n", argv[0], argv[i]);
      return 1;
    }
  }
  return 0;
}
