# bash completion for ostrel-check                         -*- shell-script -*-
# Completes its options, the formats after --format, schemas after -s or
# --schema, and XML files (with folders to go into) everywhere else.

# Files whose names match the glob `wanted`, and folders, for the word `cur`.
_ostrel_check_files() {
    local wanted=$1 cur=$2
    compopt -o filenames 2>/dev/null || true
    mapfile -t COMPREPLY < <(compgen -f -X "!$wanted" -- "$cur"; compgen -d -- "$cur")
}

_ostrel_check() {
    local cur=${COMP_WORDS[COMP_CWORD]} option=
    (( COMP_CWORD >= 1 )) && option=${COMP_WORDS[COMP_CWORD-1]}
    # bash splits "--format=js" into three words: --format, = and js.
    if [[ $cur == "=" ]]; then
        cur=
    elif [[ $option == "=" ]] && (( COMP_CWORD >= 2 )); then
        option=${COMP_WORDS[COMP_CWORD-2]}
    fi

    local index
    for (( index = 1; index < COMP_CWORD; index++ )); do
        if [[ ${COMP_WORDS[index]} == "--" ]]; then
            _ostrel_check_files '*.[xX][mM][lL]' "$cur"
            return
        fi
    done

    case $option in
        -s | --schema)
            _ostrel_check_files '*.[xX][sS][dD]' "$cur"
            return ;;
        --catalog)
            _ostrel_check_files '*.[xX][mM][lL]' "$cur"
            return ;;
        --format)
            mapfile -t COMPREPLY < <(compgen -W "report brief gnu json sarif junit" -- "$cur")
            return ;;
        -j | --jobs | --max-memory | --max-fetch-time)
            COMPREPLY=()
            return ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "-s --schema= --catalog= --no-system-catalog --fetch --refresh --cache-info --max-fetch-time= -j --jobs= --format= --max-memory= -h --help --version --" -- "$cur")
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null || true
        return
    fi
    _ostrel_check_files '*.[xX][mM][lL]' "$cur"
}

complete -F _ostrel_check ostrel-check
