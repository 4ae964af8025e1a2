# bash completion for kestrand-pick                                          -*- shell-script -*-

_kestrand_pick()
{
    local cur prev words cword split
    _init_completion -s || return

    # After "--" every word is a file name.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done

    case $prev in
        -m | --mode)
            COMPREPLY=($(compgen -W 'line-each line-all word-each word-all' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'plain aligned comma csv' -- "$cur"))
            return
            ;;
        -n | --count | -s | --seed | --ext | --split | --partition | --prob | -d | --delimiter | --group-by | --weight | --key)
            return
            ;;
        -o | --output | --dropped)
            _filedir
            return
            ;;
        --folder)
            _filedir -d
            return
            ;;
        -h | --help | -V | --version)
            return
            ;;
    esac

    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-m --mode= -n --count= -o --output= -s --seed= -z --zero-terminated
            --ext= --folder= --dropped= --list --format= --skip-empty --with-source --split= --partial --partition= --merge
            -r --repeat --prob= --in-order --header --deal --deal-status --deal-reset --no-index -d --delimiter= --csv --group-by= --weight= --key=
            -h --help -V --version
            --' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    _filedir
} &&
    complete -F _kestrand_pick kestrand-pick

# ex: filetype=sh
