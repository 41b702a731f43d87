# Sourced by the self-check runners. Gives this run its own copy of the game folder (a hard
# link of the binary beside the shared assets), so the options file a check writes beside the
# binary is not shared with checks running in parallel. Sets `vesk` to the copy.
game_folder="$(cd "$(dirname "$vesk")" && pwd)"
own_folder="$game_folder/own-folders/$$"
mkdir -p "$own_folder"
trap 'rm -rf "$own_folder"' EXIT
ln "$game_folder/$(basename "$vesk")" "$own_folder/vesk" 2>/dev/null || cp "$vesk" "$own_folder/vesk"
ln -s "$game_folder/assets" "$own_folder/assets"
vesk="$own_folder/vesk"
