# bash completion for vellacort-data
_vellacort_data()
{
    local cur prev words cword
    _init_completion || return

    # The commands and their options as the tool's command table has them;
    # tst_commandlist fails when they differ.
    local commands='dump build check table'
    local -A options=(
        [dump]='--output --force'
        [build]='--output --keep-names --dry-run'
        [check]=''
        [table]='--terrain --government'
    )
    # The options that take a value, by either name.
    local valued='-o --output -t --terrain -g --government'

    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ " $valued " == *" ${words[i]} "* ]]; then
            ((i++))
        elif [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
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
            # Options may come before the command too: any command's.
            local all
            all=$(printf '%s\n' --help --version ${options[*]} | sort -u)
            COMPREPLY=($(compgen -W "$all" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--help ${options[$command]}" -- "$cur"))
        return
    fi
    _filedir -d
} &&
    complete -F _vellacort_data vellacort-data
