#!/usr/bin/env bash
# Every folder includes only its own headers and those of the folders below
# it, so each layer builds and can be read without the ones above:
#   platform < display < geometry, text < body < poses < editor
# The programs on top (tools, bench) may include any layer but never tests/.
# And platform/ shows and listens and knows no idea of the editor's: no word
# in its code or comments names a joint, a pose, a sequence, the menu, a
# nudge, unsaved turns or one of the editor's data files (the program's own
# names pose-editor, pose-tool and the build's POSE_NO_ZLIB aside).
# Usage: include_layers.sh <pose-editor> <data dir> <build dir> (all unused)
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

declare -A rank=([platform]=0 [display]=1 [geometry]=2 [text]=2 [body]=3 [poses]=4 [editor]=5)
bad=0
while IFS=: read -r file _ line; do
  from="${file%%/*}"
  to="$(sed -E 's/^#include "([a-z_]+)\/.*/\1/' <<<"$line")"
  [ "$from" = "$to" ] && continue
  if [ -n "${rank[$from]:-}" ]; then
    if [ -z "${rank[$to]:-}" ] || [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "FAIL: $file includes $to/ ($line)"; bad=1
    fi
  elif [ "$to" = tests ]; then
    echo "FAIL: $file reaches into tests/ ($line)"; bad=1
  fi
done < <(cd "$src" && grep -rnE '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' \
           platform display geometry text body poses editor tools bench)
[ "$bad" = 0 ] && echo "every include points down"

# Words, with _ and :: as separators (joint_counter, InputMode::menu), any
# letter case; joined words (PoseNote, isJoint); the sequence's array and its
# commands (follow[...], follow_pose_go), not the verb.
words='(^|[^a-z0-9])(joint|pose|sequence|menu|nudge|unsaved)s?([^a-z0-9]|$)'
joined='(Joint|Pose|Sequence|Menu|Nudge|Unsaved)[A-Z]|[a-z](Joint|Pose|Sequence|Menu|Nudge|Unsaved)'
named='POSE_NEW|MOTION\.DAT|PALETTE\.DAT|HANGUL\.FNT|ENGLISH\.FNT|\bfollow *\[|\bfollow_(pose|enter|play)'
ideas=0
while IFS= read -r file; do
  text="$(sed -E 's/[Pp]ose[- ](editor|tool)|POSE_NO_ZLIB//g' "$src/$file")"
  hits="$( { grep -nEi "$words" <<<"$text"; grep -nE "$joined|$named" <<<"$text"; } | sort -un)"
  if [ -n "$hits" ]; then
    while IFS= read -r hit; do echo "FAIL: $file:$hit names an editor idea"; done <<<"$hits"
    ideas=1
  fi
done < <(cd "$src" && find platform -name '*.h' -o -name '*.cpp' | sort)
[ "$ideas" = 0 ] && echo "platform/ names no editor idea"
[ "$ideas" = 0 ] || bad=1
exit "$bad"
