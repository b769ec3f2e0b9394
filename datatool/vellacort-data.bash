# bash completion for vellacort-data
_vellacort_data()
{
    local cur prev words cword
    _init_completion || return

    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        -o | --output | -t | --terrain | -g | --government) ((i++)) ;;
        -*) ;;
        *) command=${words[i]}; break ;;
        esac
    done

    case $prev in
    -o | --output)
        _filedir -d
        return
        ;;
    -g | --government)
        COMPREPLY=($(compgen -W 'democracy republic communism fundamentalism monarchy despotism anarchy' -- "$cur"))
        return
        ;;
    -t | --terrain)
        return
        ;;
    esac

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            # Options may come before the command too.
            COMPREPLY=($(compgen -W '--help --version --output --force --keep-names --dry-run --terrain --government' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'dump build check table' -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        local options='--help'
        case $command in
        dump) options+=' --output --force' ;;
        build) options+=' --output --keep-names --dry-run' ;;
        table) options+=' --terrain --government' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _filedir -d
} &&
    complete -F _vellacort_data vellacort-data
