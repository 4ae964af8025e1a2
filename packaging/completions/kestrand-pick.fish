# fish completion for kestrand-pick

complete -c kestrand-pick -s h -l help -d 'Print the usage and exit'
complete -c kestrand-pick -s V -l version -d 'Print the version and licence and exit'
complete -c kestrand-pick -s m -l mode -x -d 'What to pick' -a "
    line-each\t'One line of each file'
    line-all\t'One line out of all files'
    word-each\t'One word of each chunk of each file'
    word-all\t'One word of each chunk, chunks of all files pooled'"
complete -c kestrand-pick -s n -l count -x -d 'How many distinct picks per file, chunk or run'
complete -c kestrand-pick -s o -l output -r -F -d 'Write to a file instead of standard output'
complete -c kestrand-pick -s s -l seed -x -d 'Make the picks repeatable'
complete -c kestrand-pick -s z -l zero-terminated -d 'End rows and list entries with NUL'
complete -c kestrand-pick -l ext -x -d 'Extension that the following --folder options look for'
complete -c kestrand-pick -l folder -x -a '(__fish_complete_directories)' -d 'Add the matching files of a folder tree'
complete -c kestrand-pick -l dropped -r -F -d 'Add a file or folder as a drop on the window would'
complete -c kestrand-pick -l list -d 'Write the file list instead of extracting'
complete -c kestrand-pick -l format -x -d 'How rows are written' -a "
    plain\t'Each row and a line feed'
    aligned\t'Column-aligned text'
    comma\t'Comma-delimited text'
    csv\t'RFC 4180 comma-separated values'"
complete -c kestrand-pick -l skip-empty -d 'Empty lines, words and files give no picks'
complete -c kestrand-pick -l with-source -d 'Prefix each row with FILE:LINE:'
complete -c kestrand-pick -l deal -d 'Deal lines without repeats until every line was dealt'
complete -c kestrand-pick -l deal-status -d 'Print each deck\'s round and lines left'
complete -c kestrand-pick -l deal-reset -d 'Start the decks over'
complete -c kestrand-pick -l no-index -d 'Count files afresh, without the saved line indexes'
