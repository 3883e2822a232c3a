<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>PdfPageRenderer</name>
    <message>
        <source>There is no document to show.</source>
        <translation>Es gibt kein Dokument zum Anzeigen.</translation>
    </message>
    <message>
        <source>Cannot prepare the pages for display: %1</source>
        <translation>Die Seiten können nicht zur Anzeige vorbereitet werden: %1</translation>
    </message>
    <message>
        <source>The pages cannot be shown.</source>
        <translation>Die Seiten können nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>There is no page %1.</source>
        <translation>Es gibt keine Seite %1.</translation>
    </message>
    <message>
        <source>Page %1 cannot be shown.</source>
        <translation>Seite %1 kann nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>The picture size is empty.</source>
        <translation>Die Bildgröße ist leer.</translation>
    </message>
</context>
</TS>
