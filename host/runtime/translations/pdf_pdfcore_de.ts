<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>pdf_pdfcore</name>
    <message>
        <source>All Pictures(*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm)|*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm</source>
        <comment>PDFWaterMarkPicType</comment>
        <translation>Alle Bilder (*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm)|*.png;*.jpeg;*.jpg;*.bmp;*.gif;*.ppm</translation>
    </message>
</context>
</TS>
