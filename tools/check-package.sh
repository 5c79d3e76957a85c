#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it holds:
# the files, the dependencies, and that the packaged program starts, lays out
# a new home folder from /usr/share/ravadaza, creates a database and backs it up.
set -euo pipefail
build=${1:?usage: check-package.sh BUILD-FOLDER}
cd "$build"
rm -f ravadaza_*.deb
cpack -G DEB >/dev/null
deb=$(ls ravadaza_*_amd64.deb)
echo "package: $deb"

fail() { echo "check-package: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/ravadaza ./usr/share/ravadaza/shebei.ini ./usr/share/ravadaza/default.jpg \
         ./usr/share/ravadaza/报表/sfxd.fr3 ./usr/share/ravadaza/报表/xysfxd.fr3 ./usr/share/ravadaza/报表/xueyuan.fr3 \
         ./usr/share/ravadaza/报表/all_info.fr3 ./usr/share/ravadaza/报表/jiaolian.fr3 \
         ./usr/share/applications/ravadaza.desktop ./usr/share/icons/hicolor/scalable/apps/ravadaza.svg; do
  grep -qF " $f" <<<"$contents" || fail "$f is not in the package"
done
if grep -E '\.a$|/tests?/|bench|termb' <<<"$contents"; then fail "the package holds build or test files"; fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6sql6 libqt6network6 libqt6printsupport6 libsodium libicu libquazip1-qt6 \
         libqt6sql6-sqlite libqt6sql6-psql fonts-wqy-microhei qt6-translations-l10n libc6; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "not an amd64 package"
[ "$(dpkg-deb -f "$deb" Package)" = ravadaza ] || fail "wrong package name"

# The packaged program, unpacked into a scratch root, on a fresh home.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/ravadaza.desktop" 2>/dev/null || \
  { command -v desktop-file-validate >/dev/null && fail "the .desktop entry does not validate"; }
export HOME="$root/user" XDG_CONFIG_HOME="$root/user/.config"
mkdir -p "$HOME"
"$root/usr/bin/ravadaza" --help >/dev/null || fail "the packaged program does not start"
echo 'Pw-2026 x' | "$root/usr/bin/ravadaza" --create-database --school "测试驾校" --admin admin >/dev/null \
  || fail "--create-database failed"
[ -f "$HOME/ravadaza-home/hmSVdatabase.mdb" ] || fail "the database is not in ~/ravadaza-home"
[ -f "$HOME/ravadaza-home/报表/sfxd.fr3" ] || fail "the templates were not copied into the new home folder"
"$root/usr/bin/ravadaza" --backup >/dev/null || fail "--backup failed"
ls "$HOME/ravadaza-home/备份/"测试驾校_*.mdb >/dev/null || fail "--backup wrote no dated backup"
echo "package checked"
