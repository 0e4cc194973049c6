#!/usr/bin/env bash
# The player's own picture converter's peak memory and time, each file
# converted twice by own_picture_convert under /usr/bin/time: a tiny picture
# (the program's own figure, which the others are counted above), a
# 10,000 x 10,000 PNG of about 100 KB, a 10,000-pixel-square progressive JPEG
# of about 20 KB, and a 12-megapixel photograph (cut from a wallpaper of the
# lomiri-wallpapers-16.04 package, or $TESSERA_BENCH_PHOTO; without it a
# made-up busy picture). The pictures are made here, the JPEGs with the
# imaging library (python3-pil).
#   bench/own_picture_memory.sh [build folder]     (default build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
convert="$build/tests/own_picture/own_picture_convert"
[[ -x $convert ]] || { echo "no $convert: build with -DTESSERA_TESTS=ON" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "${TESSERA_BENCH_PHOTO:-/usr/share/backgrounds/Dragonfly_by_Bolly.jpg}" <<'PY'
import os, random, struct, sys, zlib
from PIL import Image

work, photo = sys.argv[1], sys.argv[2]

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

# 10,000 rows of one grey, compressed a row at a time.
width = height = 10000
packer = zlib.compressobj(9)
row = b"\0" + bytes([140]) * width
idat = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
with open(os.path.join(work, "bomb.png"), "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
              + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b""))

Image.new("RGB", (10000, 10000), (120, 140, 90)).save(
    os.path.join(work, "bomb.jpg"), "JPEG", quality=75, progressive=True)
Image.new("RGB", (16, 12), (120, 140, 90)).save(os.path.join(work, "tiny.png"))

try:
    with Image.open(photo) as source:
        if source.width < 4000 or source.height < 3000:
            raise OSError("too small")
        left, top = (source.width - 4000) // 2, (source.height - 3000) // 2
        picture = source.convert("RGB").crop((left, top, left + 4000, top + 3000))
except OSError:
    random.seed(1)
    picture = Image.effect_noise((4000, 3000), 60).convert("RGB")
picture.save(os.path.join(work, "photo.jpg"), "JPEG", quality=92)
PY

printf '%-42s %10s  %-26s %14s %12s %8s\n' picture "file" result "peak (KiB)" "above own" "time"
own=""
for name in tiny.png bomb.png bomb.jpg photo.jpg; do
  case $name in
    tiny.png) label="16 x 12 PNG (the program's own)" ;;
    bomb.png) label="10,000 x 10,000 PNG" ;;
    bomb.jpg) label="10,000 x 10,000 progressive JPEG" ;;
    photo.jpg) label="4000 x 3000 photograph, JPEG" ;;
  esac
  for run in 1 2; do
    status=0
    /usr/bin/time -f "%M %e" -o "$work/time" "$convert" "$work/$name" "$work/out.pcx" 2>"$work/err" || status=$?
    read -r peak seconds < <(tail -n 1 "$work/time")
    if [[ $status -eq 0 ]]; then result="converted"; else result="refused"; fi
    [[ $name == tiny.png && -z $own ]] && own=$peak
    printf '%-42s %10s  %-26s %14s %9s MiB %7ss\n' "$label" "$(stat -c %s "$work/$name")" "$result" "$peak" \
      "$(( peak > own ? (peak - own) / 1024 : 0 ))" "$seconds"
    [[ $status -eq 0 ]] || sed 's/^/    /' "$work/err"
  done
done
