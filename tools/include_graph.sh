#!/bin/sh
# Prints which folder of library/ includes which (with the number of include lines behind each
# edge), then the folders from top to bottom. Fails, naming one, when the folders include each
# other in a cycle.
#   tools/include_graph.sh [library folder]
set -eu
root=${1:-$(dirname "$0")/../library}
cd "$root"

# A quoted include is looked up beside the including file first, then from library/ (the
# include path); anything found in neither is a platform or public header and not an edge.
find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \) | sed 's|^\./||' | sort > /tmp/include_graph.$$.files
trap 'rm -f /tmp/include_graph.$$.files' EXIT
find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \) -exec grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' {} + |
  sed -E 's|^\./||; s|:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*$| \1|' |
  awk -v files=/tmp/include_graph.$$.files '
function normal(path,    n, parts, out, i, k) {
    n = split(path, parts, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}
function top(path) { sub(/\/.*/, "", path); return path }
function visit(node,    i, next_node) {
    state[node] = 1; stack[++depth] = node
    for (i = 1; i <= nout[node]; i++) {
        next_node = out[node, i]
        if (state[next_node] == 1) { report(next_node); exit 1 }
        if (state[next_node] == 0) visit(next_node)
    }
    state[node] = 2; depth--
    order[++ordered] = node
}
function report(back,    i, from, line) {
    for (i = 1; i <= depth; i++) if (stack[i] == back) from = i
    line = stack[from]
    for (i = from + 1; i <= depth; i++) line = line " -> " stack[i]
    print "cycle: " line " -> " back
    cycle = 1
}
BEGIN { while ((getline f < files) > 0) known[f] = 1 }
{
    file = $1; name = $2
    dir = file; sub(/\/[^\/]*$/, "", dir)
    beside = normal(dir "/" name)
    if (beside in known) target = beside
    else if (normal(name) in known) target = normal(name)
    else next
    from = top(file); to = top(target)
    if (index(file, "/") == 0 || from == to) next
    if (!((from, to) in count)) { out[from, ++nout[from]] = to; nodes[from] = 1; nodes[to] = 1 }
    count[from, to]++
}
END {
    if (cycle) exit 1
    for (pair in count) {
        split(pair, ends, SUBSEP)
        printf "%s -> %s (%d)\n", ends[1], ends[2], count[pair] | "sort"
    }
    close("sort")
    n = 0
    for (node in nodes) names[++n] = node
    # A fixed visiting order keeps the report the same from run to run.
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (names[j] < names[i]) { t = names[i]; names[i] = names[j]; names[j] = t }
    for (i = 1; i <= n; i++) if (state[names[i]] == 0) visit(names[i])
    line = ""
    for (i = ordered; i >= 1; i--) line = line (line == "" ? "" : " > ") order[i]
    print "top to bottom: " line
}'
