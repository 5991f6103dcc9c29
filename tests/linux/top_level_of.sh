# Sourced by the tests under X window managers.

# The child of the root that holds a window: the window manager's frame, or the
# window itself where it is not reparented.
top_level_of() {
  local child=$1 parent root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -children -id "$child" | awk '/Parent window id:/ {print $4}') &&
    [ "$((parent))" -ne "$((root))" ]; do
    child=$parent
  done
  echo "$child"
}
