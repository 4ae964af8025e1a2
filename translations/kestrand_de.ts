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
    <name>DealState</name>
    <message>
        <source>(%1 of %2 left)</source>
        <translation>(%1 von %2 übrig)</translation>
    </message>
    <message>
        <source>(round %1, %2 of %3 left)</source>
        <translation>(Runde %1, %2 von %3 übrig)</translation>
    </message>
</context>
<context>
    <name>ListMenus</name>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy with &amp;source</source>
        <translation>Mit &amp;Herkunft kopieren</translation>
    </message>
    <message>
        <source>&amp;Open in editor</source>
        <translation>Im &amp;Editor öffnen</translation>
    </message>
    <message>
        <source>Open containing &amp;folder</source>
        <translation>Enthaltenden &amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Start the &amp;deal over</source>
        <translation>&amp;Austeilen neu beginnen</translation>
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
    <name>PickControls</name>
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
        <source>Extract %1 lines from each file</source>
        <translation>%1 Zeilen je Datei</translation>
    </message>
    <message>
        <source>Extract %1 lines from all files</source>
        <translation>%1 Zeilen aus allen Dateien</translation>
    </message>
    <message>
        <source>Extract %1 words from each file</source>
        <translation>%1 Wörter je Datei</translation>
    </message>
    <message>
        <source>Extract %1 words from all files</source>
        <translation>%1 Wörter aus allen Dateien</translation>
    </message>
    <message>
        <source>&amp;Picks:</source>
        <translation>&amp;Anzahl:</translation>
    </message>
    <message>
        <source>Picks</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>How many lines or words each run picks: from each file, from all files, or from each 64 KiB chunk in the word modes. Remembered between runs.</source>
        <translation>Wie viele Zeilen oder Wörter jeder Durchgang zieht: je Datei, aus allen Dateien oder in den Wortarten je 64-KiB-Abschnitt. Bleibt zwischen den Durchgängen erhalten.</translation>
    </message>
    <message>
        <source>With &amp;repeats</source>
        <translation>Mit &amp;Wiederholung</translation>
    </message>
    <message>
        <source>With repeats</source>
        <translation>Mit Wiederholung</translation>
    </message>
    <message>
        <source>Each pick is drawn from all lines or words again, so one may come more than once and there may be more picks than lines. Remembered between runs.</source>
        <translation>Jede Ziehung wählt wieder aus allen Zeilen oder Wörtern, so dass eines mehrmals kommen kann und es mehr Ziehungen als Zeilen geben darf. Bleibt zwischen den Durchgängen erhalten.</translation>
    </message>
    <message>
        <source>Show &amp;where each pick came from</source>
        <translation>&amp;Herkunft jedes Ergebnisses zeigen</translation>
    </message>
    <message>
        <source>Show where each pick came from</source>
        <translation>Herkunft jedes Ergebnisses zeigen</translation>
    </message>
    <message>
        <source>Each row starts with FILE:LINE: where the pick stands; the saves and the clipboard write the rows as the list shows them. Remembered between runs.</source>
        <translation>Jede Zeile beginnt mit DATEI:ZEILE:, wo das Ergebnis steht; Speichern und Zwischenablage schreiben die Zeilen so, wie die Liste sie zeigt. Bleibt zwischen den Durchgängen erhalten.</translation>
    </message>
    <message>
        <source>%1 lines from each file</source>
        <translation>%1 Zeilen je Datei</translation>
    </message>
    <message>
        <source>%1 lines from all files</source>
        <translation>%1 Zeilen aus allen Dateien</translation>
    </message>
    <message>
        <source>%1 words from each file</source>
        <translation>%1 Wörter je Datei</translation>
    </message>
    <message>
        <source>%1 words from all files</source>
        <translation>%1 Wörter aus allen Dateien</translation>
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
    <name>RunStatusLine</name>
    <message>
        <source>Run status</source>
        <translation>Stand des Durchgangs</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Fortschritt des Durchgangs</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Stop the run</source>
        <translation>Den Durchgang anhalten</translation>
    </message>
    <message>
        <source>Stops the run; the rows found so far stay (Esc).</source>
        <translation>Hält den Durchgang an; die bisher gefundenen Zeilen bleiben (Esc).</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Lesen …</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Datei %1 von %2</translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>1 row</source>
        <translation>1 Zeile</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 Zeilen</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>Keine Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>No rows: no mode is selected.</source>
        <translation>Keine Ergebnisse: keine Art gewählt.</translation>
    </message>
    <message>
        <source>Stopped: %1 kept</source>
        <translation>Angehalten: %1 behalten</translation>
    </message>
    <message>
        <source>Stopped: a pick from all files needs every file read, so no rows were kept</source>
        <translation>Angehalten: eine Ziehung aus allen Dateien muss jede Datei lesen, daher wurde nichts behalten</translation>
    </message>
    <message>
        <source>Stopped before any row was found</source>
        <translation>Angehalten, bevor ein Ergebnis gefunden wurde</translation>
    </message>
    <message>
        <source>No rows: no file could be read</source>
        <translation>Keine Ergebnisse: keine Datei war lesbar</translation>
    </message>
    <message>
        <source>No rows: the files hold no words to pick</source>
        <translation>Keine Ergebnisse: die Dateien enthalten keine Wörter</translation>
    </message>
    <message>
        <source>No rows: the files hold no lines to pick</source>
        <translation>Keine Ergebnisse: die Dateien enthalten keine Zeilen</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 from %2 in %3 s</source>
        <translation>%1 aus %2 in %3 s</translation>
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
