# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the named Debian packages that are missing (sourced by ./run and ./test).
# Quick when everything is there: it only asks dpkg.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These Debian packages are missing and sudo is not installed: as root, run" \
                "apt-get install ${missing[*]}" "(or install sudo), then run this command again." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What every build of the program needs: Qt Charts for the statistics window, with the Qt OpenGL
# development files that its CMake package asks for and Debian does not pull in; SQLite for the
# history, Nettle for the lesson digest, libxml2 for Moodle XML, KVTML and HTML texts, libzip and libzstd
# for Anki packages; help2man makes the manual page from --help; Qt's Linguist tools (lupdate,
# lrelease and their CMake package) build the window's translations.
QUENLARK_BUILD_PACKAGES=(build-essential cmake ninja-build pkgconf qt6-base-dev qt6-charts-dev libqt6opengl6-dev libsqlite3-dev nettle-dev libxml2-dev libzip-dev libzstd-dev fonts-wine help2man qt6-tools-dev qt6-l10n-tools)

# What ./test needs besides: the desktop-entry and AppStream validators, shared-mime-info,
# dpkg-dev and file for CPack's Debian package, Debian's package checker lintian, Qt's
# Russian texts, clang-format for the format check, and KDE's word lists that the KVTML tests read.
QUENLARK_TEST_PACKAGES=(desktop-file-utils appstream shared-mime-info dpkg-dev file lintian qt6-translations-l10n clang-format kdeedu-kvtml-data)

# What the fuzz targets need on top of a build: clang with libFuzzer and the sanitizers.
QUENLARK_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
