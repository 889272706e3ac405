# Sourced by the scripts that write desktop entries.
# desktop_exec_word WORD: WORD as a word of an Exec line. Launchers that split the line on blanks
# (xdg-open without a desktop environment) take a quoted word literally, quotes and all, so a word
# is quoted only when it holds a character the desktop-entry format reserves. Inside the quotes ",
# `, $ and \ get a backslash, and every backslash is doubled again as the format's string escape.
desktop_exec_word() {
    local word=$1 quoted
    case $word in
        *[[:cntrl:]]*)
            echo "desktop entry: a word of its Exec line holds a control character: $word" >&2
            return 1
            ;;
    esac
    word=${word//%/%%}
    case $word in
        *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*)
            quoted=$(sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' <<< "$word")
            printf '"%s"' "$quoted"
            ;;
        *) printf '%s' "$word" ;;
    esac
}
