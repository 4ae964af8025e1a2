<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>ControlDescriptions</name>
    <message>
        <source>Text files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <source>The files to pick from, in the order they are read</source>
        <translation>Die Dateien, aus denen gezogen wird, in der Reihenfolge, in der sie gelesen werden</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>The lines and words picked</source>
        <translation>Die gezogenen Zeilen und Wörter</translation>
    </message>
    <message>
        <source>Clear the file list</source>
        <translation>Die Dateiliste leeren</translation>
    </message>
    <message>
        <source>Clear the results</source>
        <translation>Die Ergebnisse leeren</translation>
    </message>
    <message>
        <source>What a run picks</source>
        <translation>Was ein Durchgang zieht</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Text File(s)</source>
        <translation>Textdatei(en)</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
</context>
<context>
    <name>QtMessageBox</name>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
</context>
<context>
    <name>WindowControls</name>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen und ablegen. Ein Doppelklick auf einen Eintrag entfernt ihn. Die Linie | nach rechts aus dem Fenster ziehen, um die vollen Namen zu sehen.</translation>
    </message>
    <message>
        <source>Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Ein Doppelklick auf einen Eintrag entfernt ihn. Die Linie | nach rechts aus dem Fenster ziehen, um die vollen Namen zu sehen.</translation>
    </message>
    <message>
        <source>In the line modes, deal the lines like cards: none comes again until every line was drawn once, then a new round starts. Remembered between runs.</source>
        <translation>In den Zeilenarten werden die Zeilen wie Karten ausgeteilt: Keine kommt wieder, bevor jede Zeile einmal gezogen wurde; dann beginnt eine neue Runde. Bleibt zwischen den Durchgängen erhalten.</translation>
    </message>
    <message>
        <source>Empty lines, empty words and empty files take no part in any pick.</source>
        <translation>Leere Zeilen, leere Wörter und leere Dateien werden nie gezogen.</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t repeat until every line was drawn</source>
        <translation>&amp;Ohne Wiederholung, bis alle gezogen sind</translation>
    </message>
    <message>
        <source>Add File(s)</source>
        <translation>Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add All File(s) In Folder</source>
        <translation>Alle Dateien eines Ordners</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Beispieldateien laden</translation>
    </message>
    <message>
        <source>Extract Option</source>
        <translation>Was gezogen wird</translation>
    </message>
    <message>
        <source>Extract 1 line from each file</source>
        <translation>1 Zeile je Datei</translation>
    </message>
    <message>
        <source>Extract 1 line from all files</source>
        <translation>1 Zeile aus allen Dateien</translation>
    </message>
    <message>
        <source>Extract 1 word from each file</source>
        <translation>1 Wort je Datei</translation>
    </message>
    <message>
        <source>Extract 1 word from all files</source>
        <translation>1 Wort aus allen Dateien</translation>
    </message>
    <message>
        <source>Skip &amp;empty lines and words</source>
        <translation>&amp;Leere Zeilen und Wörter überspringen</translation>
    </message>
    <message>
        <source>Start Extracting Line Or Word</source>
        <translation>Zeile oder Wort ziehen</translation>
    </message>
    <message>
        <source>Save Results As Text File</source>
        <translation>Als Textdatei speichern</translation>
    </message>
    <message>
        <source>Save As Comma Delimited</source>
        <translation>Kommagetrennt speichern</translation>
    </message>
    <message>
        <source>Copy Results To Clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
</context>
</TS>
