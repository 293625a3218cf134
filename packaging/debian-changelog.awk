# SPDX-License-Identifier: MIT
# Turns NEWS into a Debian changelog: every "Korvane <version> (<YYYY-MM-DD>)" heading
# starts an entry, its lines (indented by two spaces) are the changes, and the entry ends
# with the maintainer and the day of the release.
#   awk -v package=NAME -v maintainer="NAME <MAIL>" -f debian-changelog.awk NEWS
function close_entry() {
  if (day == "") return
  printf "\n -- %s  %s\n\n", maintainer, day
}
/^Korvane [^ ]+ \([0-9]+-[0-9]+-[0-9]+\)$/ {
  close_entry()
  date = substr($3, 2, length($3) - 2)
  command = "date -uR -d '" date " 12:00'"
  command | getline day
  close(command)
  printf "%s (%s) unstable; urgency=medium\n\n", package, $2
  next
}
/^  / { print }
END { close_entry() }
