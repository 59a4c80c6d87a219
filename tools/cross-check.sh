#!/usr/bin/env bash
# Compiles the host's Windows files with the mingw-w64 cross compiler: the
# Windows-only ones (*_win.cpp) and the portable rules of host/platform that
# the Windows program builds too. Then links the platform layer once to catch
# missing definitions, and compiles the version resource when a build folder
# (QUORVELLE_BUILD_DIR, default build/) has configured it.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
CXX=x86_64-w64-mingw32-g++
files=(host/platform/*_win.cpp host/bridge/*_win.cpp host/media/*_win.cpp)
[ ${#files[@]} -eq 0 ] && { echo "cross-check: no Windows files"; exit 0; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

compile() {  # source, object
  $CXX -std=c++20 -Wall -Wextra -Werror -I. -c "$1" -o "$2"
}
for f in "${files[@]}"; do
  compile "$f" "$out/$(echo "$f" | tr / _).o"
done

# The platform layer as the Windows program links it.
platform=(host/window_geometry.cpp)
for f in host/platform/*.cpp; do
  [[ "$f" == *_linux.cpp ]] || platform+=("$f")
done
objects=()
for f in "${platform[@]}"; do
  o="$out/link_$(echo "$f" | tr / _).o"
  compile "$f" "$o"
  objects+=("$o")
done
$CXX -shared -Wl,--no-undefined -o "$out/host_platform.dll" "${objects[@]}" \
  -ldwmapi -lole32 -lshell32 -ladvapi32 -luser32 -lgdi32
echo "cross-check: ${#files[@]} Windows files compiled, host platform layer linked"

# The video bridge's portable core with its Windows back ends, the clip writer
# and the engine boundary, linked as one library: the Windows program builds
# them all. The posix thread model gives std::thread on this compiler.
bridge=(engine/*.cpp host/bridge/*_win.cpp host/media/*_win.cpp)
for f in host/bridge/*.cpp; do
  [[ "$f" == *_win.cpp || "$f" == *_posix.cpp || "$f" == *qt_* || "$f" == *bridge_host* ]] || bridge+=("$f")
done
objects=()
for f in "${bridge[@]}"; do
  o="$out/bridge_$(echo "$f" | tr / _).o"
  ${CXX}-posix -std=c++20 -Wall -Wextra -Werror -I. -c "$f" -o "$o"
  objects+=("$o")
done
${CXX}-posix -shared -Wl,--no-undefined -o "$out/bridge.dll" "${objects[@]}" \
  -lmfplat -lmfreadwrite -lmfuuid -lole32
echo "cross-check: video bridge core (${#bridge[@]} files) linked for Windows"

rc="${QUORVELLE_BUILD_DIR:-build}/host/quorvelle_wms.rc"
if [ -f "$rc" ]; then
  x86_64-w64-mingw32-windres "$rc" -O coff -o "$out/quorvelle_wms.res"
  echo "cross-check: version resource compiled"
fi
