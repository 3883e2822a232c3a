<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About PDF Editor</source>
        <translation>Über PDF Editor</translation>
    </message>
    <message>
        <source>&lt;h2&gt;PDF Editor %1&lt;/h2&gt;</source>
        <translation>&lt;h2&gt;PDF Editor %1&lt;/h2&gt;</translation>
    </message>
    <message>
        <source>Opens PDF files, puts backgrounds under their pages, changes and removes them, and saves, prints and searches the result.</source>
        <translation>Öffnet PDF-Dateien, legt Hintergründe unter ihre Seiten, ändert und entfernt sie und speichert, druckt und durchsucht das Ergebnis.</translation>
    </message>
    <message>
        <source>This program is free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later). It comes with no warranty. &lt;a href=&quot;https://www.gnu.org/licenses/gpl-3.0.html&quot;&gt;The licence&lt;/a&gt;</source>
        <translation>Dieses Programm ist freie Software unter der GNU General Public License, Version 3 oder später (GPL-3.0-or-later). Es kommt ohne jede Gewährleistung. &lt;a href=&quot;https://www.gnu.org/licenses/gpl-3.0.html&quot;&gt;Die Lizenz&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Running on:</source>
        <translation>Läuft mit:</translation>
    </message>
</context>
<context>
    <name>DocumentOpener</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.
Enter the password to open it:</source>
        <translation>„%1“ ist durch ein Passwort geschützt.
Geben Sie das Passwort ein, um die Datei zu öffnen:</translation>
    </message>
    <message>
        <source>The password for &quot;%1&quot; is wrong.
Enter it again (last try):</source>
        <translation>Das Passwort für „%1“ ist falsch.
Geben Sie es noch einmal ein (letzter Versuch):</translation>
    </message>
    <message>
        <source>The password for &quot;%1&quot; is wrong.
Enter it again (%2 tries left):</source>
        <translation>Das Passwort für „%1“ ist falsch.
Geben Sie es noch einmal ein (noch %2 Versuche):</translation>
    </message>
    <message>
        <source>Document repaired</source>
        <translation>Dokument repariert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was damaged. It has been opened, but parts of it may be missing or wrong.</source>
        <translation>„%1“ war beschädigt. Die Datei wurde geöffnet, Teile davon können aber fehlen oder falsch sein.</translation>
    </message>
    <message>
        <source>Cannot open document</source>
        <translation>Dokument kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened.</source>
        <translation>„%1“ kann nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>DocumentPrinter</name>
    <message>
        <source>There are no pages to print.</source>
        <translation>Es gibt keine Seiten zum Drucken.</translation>
    </message>
    <message>
        <source>Printing was stopped.</source>
        <translation>Der Druck wurde abgebrochen.</translation>
    </message>
    <message>
        <source>No page is chosen to print.</source>
        <translation>Es ist keine Seite zum Drucken gewählt.</translation>
    </message>
    <message>
        <source>No file name was given to print to.</source>
        <translation>Es wurde kein Dateiname zum Drucken angegeben.</translation>
    </message>
    <message>
        <source>The pages cannot be printed. %1</source>
        <translation>Die Seiten können nicht gedruckt werden. %1</translation>
    </message>
    <message>
        <source>Cannot print to &quot;%1&quot;: %2</source>
        <translation>Drucken nach „%1“ nicht möglich: %2</translation>
    </message>
    <message>
        <source>No print system was found: the command &quot;lp&quot; is missing.</source>
        <translation>Es wurde kein Drucksystem gefunden: Der Befehl „lp“ fehlt.</translation>
    </message>
    <message>
        <source>Cannot prepare the print job: %1</source>
        <translation>Der Druckauftrag kann nicht vorbereitet werden: %1</translation>
    </message>
    <message>
        <source>The print system refused the job. %1</source>
        <translation>Das Drucksystem hat den Auftrag abgelehnt. %1</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
    <message>
        <source>File is write-protected</source>
        <translation>Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is write-protected (mode %2), so it is not replaced.</source>
        <translation>„%1“ ist schreibgeschützt (Modus %2) und wird daher nicht ersetzt.</translation>
    </message>
    <message>
        <source>Save the document under another name, or cancel and keep it open as it is.</source>
        <translation>Speichern Sie das Dokument unter einem anderen Namen, oder brechen Sie ab, um es so geöffnet zu lassen, wie es ist.</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Fit &amp;Width</source>
        <translation>An &amp;Breite anpassen</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Ctrl+1</translation>
    </message>
    <message>
        <source>Fit &amp;Page</source>
        <translation>An &amp;Seite anpassen</translation>
    </message>
    <message>
        <source>Ctrl+2</source>
        <translation>Ctrl+2</translation>
    </message>
    <message>
        <source>The background plug-in was not found.</source>
        <translation>Das Hintergrund-Plug-in wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Save PDF As</source>
        <translation>PDF speichern unter</translation>
    </message>
    <message>
        <source>Signed document</source>
        <translation>Signiertes Dokument</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is signed. The change was appended to the file as an update, so the signature stays valid for the version that was signed.</source>
        <translation>„%1“ ist signiert. Die Änderung wurde als Aktualisierung an die Datei angehängt, daher bleibt die Signatur für die signierte Fassung gültig.</translation>
    </message>
    <message>
        <source>The signature covers the version before the change, not the change itself.</source>
        <translation>Die Signatur deckt die Fassung vor der Änderung ab, nicht die Änderung selbst.</translation>
    </message>
    <message>
        <source>Cannot change document</source>
        <translation>Dokument kann nicht geändert werden</translation>
    </message>
    <message>
        <source>Cannot save document</source>
        <translation>Dokument kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be saved.</source>
        <translation>„%1“ konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has changes that are not saved.</source>
        <translation>„%1“ hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Do you want to save them?</source>
        <translation>Möchten Sie sie speichern?</translation>
    </message>
    <message>
        <source>%1[*] - PDF Editor</source>
        <translation>%1[*] – PDF-Editor</translation>
    </message>
    <message>
        <source>PDF Editor</source>
        <translation>PDF-Editor</translation>
    </message>
    <message>
        <source>Open PDF</source>
        <translation>PDF öffnen</translation>
    </message>
    <message>
        <source>Nothing to undo.</source>
        <translation>Nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>Nothing to redo.</source>
        <translation>Nichts wiederherzustellen.</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Clear &amp;List</source>
        <translation>&amp;Liste leeren</translation>
    </message>
    <message>
        <source>Document not found</source>
        <translation>Dokument nicht gefunden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there. It has been taken off the list.</source>
        <translation>„%1“ ist nicht mehr vorhanden und wurde von der Liste genommen.</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Go to Page...</source>
        <translation>&amp;Gehe zu Seite...</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>&amp;Thumbnails</source>
        <translation>&amp;Miniaturansichten</translation>
    </message>
    <message>
        <source>F4</source>
        <translation>F4</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Ctrl+=</source>
        <translation>Ctrl+=</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Ctrl+0</translation>
    </message>
    <message>
        <source>Printed.</source>
        <translation>Gedruckt.</translation>
    </message>
    <message>
        <source>Cannot print</source>
        <translation>Drucken nicht möglich</translation>
    </message>
    <message>
        <source>File changed on disk</source>
        <translation>Datei auf dem Datenträger geändert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was changed by another program after it was opened here.</source>
        <translation>„%1“ wurde von einem anderen Programm geändert, nachdem es hier geöffnet wurde.</translation>
    </message>
    <message>
        <source>Saving replaces that version with this document. Save anyway?</source>
        <translation>Beim Speichern wird diese Fassung durch dieses Dokument ersetzt. Trotzdem speichern?</translation>
    </message>
    <message>
        <source>-printed</source>
        <translation>-gedruckt</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About PDF Editor</source>
        <translation>Ü&amp;ber PDF Editor</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Nächstes suchen</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious</source>
        <translation>&amp;Vorheriges suchen</translation>
    </message>
    <message>
        <source>Find in the document</source>
        <translation>Im Dokument suchen</translation>
    </message>
    <message>
        <source>Previous match (Shift+F3)</source>
        <translation>Vorheriger Treffer (Umschalt+F3)</translation>
    </message>
    <message>
        <source>Next match (F3)</source>
        <translation>Nächster Treffer (F3)</translation>
    </message>
    <message>
        <source>Searching... %1 found</source>
        <translation>Suche läuft... %1 gefunden</translation>
    </message>
    <message>
        <source>Close the find bar (Esc)</source>
        <translation>Suchleiste schließen (Esc)</translation>
    </message>
    <message>
        <source>Fi&amp;nd:</source>
        <translation>Su&amp;chen:</translation>
    </message>
    <message>
        <source>The text of the pages cannot be read.</source>
        <translation>Der Text der Seiten kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>NavigationBar</name>
    <message>
        <source>Current page (Ctrl+G to go to a page)</source>
        <translation>Aktuelle Seite (Strg+G, um zu einer Seite zu gehen)</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Fit Width</source>
        <translation>An Breite anpassen</translation>
    </message>
    <message>
        <source>Fit Page</source>
        <translation>An Seite anpassen</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>/ %1</source>
        <translation>/ %1</translation>
    </message>
    <message>
        <source>No document</source>
        <translation>Kein Dokument</translation>
    </message>
</context>
<context>
    <name>PageView</name>
    <message>
        <source>This page cannot be shown.
%1</source>
        <translation>Diese Seite kann nicht angezeigt werden.
%1</translation>
    </message>
    <message>
        <source>Open a PDF file with File &gt; Open (Ctrl+O), or drop one here.</source>
        <translation>Öffnen Sie eine PDF-Datei mit Datei &gt; Öffnen (Strg+O) oder ziehen Sie sie hierher.</translation>
    </message>
</context>
<context>
    <name>PluginLoader</name>
    <message>
        <source>The background plug-in was not found at %1.</source>
        <translation>Das Hintergrund-Plug-in wurde unter %1 nicht gefunden.</translation>
    </message>
    <message>
        <source>The background plug-in could not be loaded: %1</source>
        <translation>Das Hintergrund-Plug-in konnte nicht geladen werden: %1</translation>
    </message>
</context>
<context>
    <name>PrintJobRunner</name>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PrintPageList</name>
    <message>
        <source>&quot;%1&quot; is not a page of this document, which has pages 1 to %2.</source>
        <translation>„%1“ ist keine Seite dieses Dokuments, es hat die Seiten 1 bis %2.</translation>
    </message>
    <message>
        <source>No page is chosen to print.</source>
        <translation>Es ist keine Seite zum Drucken gewählt.</translation>
    </message>
</context>
<context>
    <name>PrintPagesOption</name>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>e.g. 1,3,5-9</source>
        <translation>z. B. 1,3,5-9</translation>
    </message>
    <message>
        <source>Print &amp;only these pages:</source>
        <translation>&amp;Nur diese Seiten drucken:</translation>
    </message>
    <message>
        <source>Page numbers and ranges separated by commas, from 1 to %1. Empty: the print range chosen on the first page.</source>
        <translation>Seitenzahlen und Bereiche durch Kommas getrennt, von 1 bis %1. Leer: der auf der ersten Seite gewählte Druckbereich.</translation>
    </message>
</context>
<context>
    <name>RibbonBar</name>
    <message>
        <source>Add Background</source>
        <translation>Hintergrund hinzufügen</translation>
    </message>
    <message>
        <source>Update Background</source>
        <translation>Hintergrund aktualisieren</translation>
    </message>
    <message>
        <source>Delete Background</source>
        <translation>Hintergrund entfernen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
</context>
</TS>
