<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>DocumentOpener</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>"%1" is protected by a password.
Enter the password to open it:</source>
        <translation>„%1“ ist durch ein Passwort geschützt.
Geben Sie das Passwort ein, um die Datei zu öffnen:</translation>
    </message>
    <message>
        <source>Document repaired</source>
        <translation>Dokument repariert</translation>
    </message>
    <message>
        <source>"%1" was damaged. It has been opened, but parts of it may be missing or wrong.</source>
        <translation>„%1“ war beschädigt. Die Datei wurde geöffnet, Teile davon können aber fehlen oder falsch sein.</translation>
    </message>
    <message>
        <source>Cannot open document</source>
        <translation>Dokument kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>"%1" cannot be opened.</source>
        <translation>„%1“ kann nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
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
        <source>Cannot save document</source>
        <translation>Dokument kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>"%1" could not be saved.</source>
        <translation>„%1“ konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>"%1" has changes that are not saved.</source>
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
        <source>Page count: %1</source>
        <translation>Seiten: %1</translation>
    </message>
    <message>
        <source>PDF Editor</source>
        <translation>PDF-Editor</translation>
    </message>
    <message>
        <source>No document</source>
        <translation>Kein Dokument</translation>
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
        <source>"%1" is no longer there. It has been taken off the list.</source>
        <translation>„%1“ ist nicht mehr vorhanden und wurde von der Liste genommen.</translation>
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
