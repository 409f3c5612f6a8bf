# The web build's page in headless Chromium, served from a local server: what the browser tests
# and the web benchmark share. Source it after setting ROOT; it sets `work` (a scratch folder,
# removed on exit with the server and browser), and defines:
#   page_site              out/web copied into $work/site (fails when ./web.sh has not run)
#   page_serve REPORT      serves $work/site on 127.0.0.1 and sets `url`; posts to /report go to REPORT
#   page_open QUERY ARG..  opens ${url}index.html?QUERY at a phone's size and sets `browser`
# A function page_keep, if the caller defines one, runs first at exit (to keep files).
work="$(mktemp -d)"
server="" browser="" url=""
page_cleanup() {
  if declare -F page_keep > /dev/null; then page_keep || true; fi
  [ -n "$browser" ] && kill "$browser" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  # Chromium's helper processes may still write to the profile for a moment after it is killed.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null; } || true
}
trap page_cleanup EXIT

page_site() {
  [ -f "$ROOT/out/web/index.html" ] || { echo "$(basename "$0"): no out/web (./web.sh builds it)"; return 1; }
  mkdir -p "$work/site"
  cp -r "$ROOT/out/web/"* "$work/site/"
}

page_serve() {
  python3 "$ROOT/scripts/web_serve.py" "$work/site" --port 0 --report "$1" > "$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do grep -q "http://" "$work/server.log" && break; sleep 0.1; done
  url="$(grep -o 'http://[^ ]*' "$work/server.log" | head -1)"
  [ -n "$url" ] || { cat "$work/server.log"; return 1; }
}

page_open() {
  local query="$1"
  shift
  chromium --headless=new --no-sandbox --disable-gpu --no-first-run --mute-audio --window-size=540,960 \
    --user-data-dir="$work/profile" "$@" "${url}index.html?$query" > "$work/chromium.log" 2>&1 &
  browser=$!
}
