# Debian packages the build and the tests need; sourced by run.sh and test.sh.
VANTOR_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config zlib1g-dev libjpeg62-turbo-dev libpng-dev nlohmann-json3-dev libisal-dev
                       libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev libcurl4-openssl-dev
                       qt6-base-dev libgl-dev fonts-dejavu-core fonts-noto-cjk)
VANTOR_TEST_PACKAGES=(clang libclang-rt-14-dev unrtf chromium xvfb xdotool)

# Installs the named packages that are missing (apt-get update first, once).
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

