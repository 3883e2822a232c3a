<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>norv_norvcomm</name>
    <message>
        <source>Open</source>
        <comment>_norv_OpenDiagTitle</comment>
        <translation>Öffnen</translation>
    </message>
</context>
</TS>
