# icon_images PE: each icon image (resource type 3) of the module, in order:
# "bmpN" for a bitmap of N bits a pixel, "png-WxH-KIND" for a PNG as file(1)
# reads it (KIND RGBA for 8-bit RGBA, else what it is).
icon_images() {
  local n head
  for n in $(wrestool -l -t3 "$1" | sed -E 's/.*--name=([0-9]+).*/\1/'); do
    head=$(wrestool -x --raw -t3 -n"$n" "$1" | head -c 16 | od -An -tu1 | tr -s ' \n' '  ')
    case $head in
      " 40 0 0 0 "*) printf 'bmp%s ' "$(awk '{print $15 + 256 * $16}' <<<"$head")" ;;
      " 137 80 78 71 "*)
        wrestool -x --raw -t3 -n"$n" "$1" | file -b - |
          sed -E 's/^PNG image data, ([0-9]+) x ([0-9]+), 8-bit\/color RGBA,.*/png-\1x\2-RGBA/; s/ /_/g' | tr '\n' ' ' ;;
      *) printf 'unknown ' ;;
    esac
  done
}
