<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>KColorCombobox</name>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Standard Colors</source>
        <translation>Standardfarben</translation>
    </message>
    <message>
        <source>&amp;No Color</source>
        <translation>&amp;Keine Farbe</translation>
    </message>
    <message>
        <source>&amp;More Colors...</source>
        <translation>&amp;Weitere Farben...</translation>
    </message>
    <message>
        <source>&amp;Eyedropper</source>
        <translation>&amp;Pipette</translation>
    </message>
    <message>
        <source>Recent Colors</source>
        <translation>Zuletzt verwendete Farben</translation>
    </message>
    <message>
        <source>Theme Colors</source>
        <translation>Designfarben</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
</context>
</TS>
