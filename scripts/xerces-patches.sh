#!/usr/bin/env bash
# The parser's tree, third_party/xerces-c, is upstream's release with our
# changes applied: the patches of third_party/patches (git format-patch
# form, each with its reason), in the order of their numbers, on the release
# that third_party/patches/RELEASE names. The tree is what is built, read
# and debugged; the patches are the series a newer release takes up.
#
#   scripts/xerces-patches.sh check
#       Proves that the tree is the release plus the series: the patches,
#       taken off a copy of the tree from the last to the first, must each
#       come off as written and leave exactly the release's files. Names
#       what disagrees. The test command runs it.
#   scripts/xerces-patches.sh apply DIR
#       Makes DIR (new or empty) a git repository: the release as its first
#       commit, then a commit per patch. Change the parser there: a commit
#       for a new change, `git rebase -i` to mend one, or a rebase onto a
#       newer release (see third_party/README.md). Then:
#   scripts/xerces-patches.sh refresh DIR
#       Writes the series again from DIR's commits after the first, and
#       DIR's files into third_party/xerces-c. A commit whose message names
#       no patch file (a "Patch-File:" line) gets the next number and a name
#       from its subject.
set -euo pipefail

# XERCES_PATCHES_TOP: another checkout to work on (the tests use a copy).
top=${XERCES_PATCHES_TOP:-$(cd "$(dirname "$0")/.." && pwd)}
tree=$top/third_party/xerces-c
patches=$top/third_party/patches
release_file=$patches/RELEASE
identity=(-c user.name="Ostrel developers" -c user.email="dev@ostrel.invalid" -c core.autocrlf=false)

die() { echo "xerces-patches.sh: $*" >&2; exit 1; }

release_value() { sed -n "s/^$1=//p" "$release_file"; }

series() { find "$patches" -maxdepth 1 -name '[0-9][0-9][0-9][0-9]-*.patch' | sort; }

# The git tree id of a folder's files, as git would record them: the
# release's own is in RELEASE, so any copy of its files can be matched to it.
tree_id() {
  local folder=$1 store
  store=$(mktemp -d)
  git "${identity[@]}" init -q --bare "$store"
  git "${identity[@]}" --git-dir="$store" --work-tree="$folder" add -A -f .
  git --git-dir="$store" write-tree
  rm -rf "$store"
}

# Copies the tree into `target` (absent or empty) and takes the series off
# it, last patch first: what is left is the release, if the tree holds the
# series as written.
release_into() {
  local target=$1 patch
  mkdir -p "$target"
  cp -a "$tree/." "$target/"
  local all
  mapfile -t all < <(series)
  for ((i = ${#all[@]} - 1; i >= 0; i--)); do
    patch=${all[i]}
    if ! git -C "$target" apply -R --whitespace=nowarn "$patch" 2>/tmp/xerces-patches.$$; then
      sed 's/^/  /' /tmp/xerces-patches.$$ >&2
      rm -f /tmp/xerces-patches.$$
      die "third_party/xerces-c does not hold $(basename "$patch") as written: the tree was changed without a refresh of the series"
    fi
  done
  rm -f /tmp/xerces-patches.$$
}

check() {
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  [ -f "$release_file" ] || die "no $release_file"
  [ "$(series | wc -l)" -gt 0 ] || die "no patches in $patches"
  # Each patch runs in a repository of its own, so that git applies it to
  # the copy's paths and not to those of a repository around it.
  git "${identity[@]}" init -q "$work/tree"
  release_into "$work/tree"
  rm -rf "$work/tree/.git"
  local found expected
  found=$(tree_id "$work/tree")
  expected=$(release_value tree)
  if [ "$found" != "$expected" ]; then
    die "third_party/xerces-c less the $(series | wc -l) patches is not $(release_value tag) (tree $found, expected $expected): a file was changed outside the series"
  fi
  echo "third_party/xerces-c is $(release_value tag) with the $(series | wc -l) patches of third_party/patches"
}

apply_into() {
  local dir=$1 patch
  [ -n "$dir" ] || die "usage: apply DIR"
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then die "$dir is not empty"; fi
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  git "${identity[@]}" init -q "$dir"
  release_into "$dir"
  local found
  found=$(tree_id "$dir")
  [ "$found" = "$(release_value tree)" ] || die "the tree less the series is not $(release_value tag): run check"
  git "${identity[@]}" -C "$dir" add -A -f .
  git "${identity[@]}" -C "$dir" commit -q -m "Xerces-C++ $(release_value tag), as released (commit $(release_value commit))"
  git -C "$dir" tag release
  while read -r patch; do
    git "${identity[@]}" -C "$dir" am -q --whitespace=nowarn --committer-date-is-author-date "$patch" ||
      die "$(basename "$patch") does not apply in $dir"
  done < <(series)
  echo "$dir: $(release_value tag) and $(series | wc -l) commits; 'refresh $dir' writes them back"
}

# The file a commit's patch goes to: its Patch-File line, or the next
# number and a name made from its subject.
patch_file_of() {
  local commit=$1 dir=$2 next=$3 named
  named=$(git -C "$dir" log -1 --format=%B "$commit" | sed -n 's/^Patch-File: *//p' | tail -1)
  if [ -n "$named" ]; then echo "$named"; return; fi
  local slug
  slug=$(git -C "$dir" log -1 --format=%s "$commit" | tr 'A-Z' 'a-z' | tr -cs 'a-z0-9' '-' | sed 's/^-//; s/-$//' | cut -c1-40 | sed 's/-$//')
  printf '%04d-%s.patch\n' "$next" "$slug"
}

refresh_from() {
  local dir=$1
  [ -d "$dir/.git" ] || die "usage: refresh DIR, DIR made by apply"
  git -C "$dir" diff --quiet HEAD || die "$dir has changes not committed"
  local base
  base=$(git -C "$dir" rev-list --max-parents=0 HEAD)
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  local next=1 commit file number
  while read -r file; do
    number=$(basename "$file" | cut -c1-4)
    ((10#$number >= next)) && next=$((10#$number + 1))
  done < <(series)
  while read -r commit; do
    file=$(patch_file_of "$commit" "$dir" "$next")
    number=$(echo "$file" | cut -c1-4)
    ((10#$number >= next)) && next=$((10#$number + 1))
    git -C "$dir" format-patch -q -1 --stdout --zero-commit --no-signature --no-numbered --abbrev=12 \
      "$commit" >"$work/$file"
  done < <(git -C "$dir" rev-list --reverse "$base..HEAD")
  series | xargs -r rm -f
  cp "$work"/*.patch "$patches/"
  # The tree becomes DIR's files.
  find "$tree" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
  git -C "$dir" archive HEAD | tar -x -C "$tree"
  echo "third_party/patches: $(series | wc -l) patches from $dir; third_party/xerces-c: its files"
}

case "${1:-}" in
  check) check ;;
  apply) apply_into "${2:-}" ;;
  refresh) refresh_from "${2:-}" ;;
  *) echo "usage: scripts/xerces-patches.sh check | apply DIR | refresh DIR" >&2; exit 2 ;;
esac
