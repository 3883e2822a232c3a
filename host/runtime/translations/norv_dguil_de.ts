<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>norv_dguil</name>
    <message>
        <source>Portable Network Graphics(*.png)|*.png</source>
        <comment>DgUil_PortableNetworkGraphics</comment>
        <translation>PNG-Grafik (*.png)|*.png</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group(*.jpg;*.jpeg)|*.jpg;*.jpeg</source>
        <comment>DgUil_JointPhotographicExpertsGroup</comment>
        <translation>JPEG-Bild (*.jpg;*.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>Windows Bitmap(*.bmp)|*.bmp</source>
        <comment>DgUil_WindowsBitmap</comment>
        <translation>Windows-Bitmap (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>Graphics Interchange Format(*.gif)|*.gif</source>
        <comment>DgUil_GraphicsInterchangeFormat</comment>
        <translation>GIF-Bild (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>Portable Pixelmap(*.ppm)|*.ppm</source>
        <comment>DgUil_PortablePixelmap</comment>
        <translation>Portable Pixmap (*.ppm)|*.ppm</translation>
    </message>
</context>
</TS>
