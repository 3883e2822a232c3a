<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>norv_dguil</name>
    <message>
        <source>Portable Network Graphics(*.png)|*.png</source>
        <comment>DgUil_PortableNetworkGraphics</comment>
        <translation>Portable Network Graphics (*.png)|*.png</translation>
    </message>
    <message>
        <source>Joint Photographic Experts Group(*.jpg;*.jpeg)|*.jpg;*.jpeg</source>
        <comment>DgUil_JointPhotographicExpertsGroup</comment>
        <translation>JPEG picture (*.jpg;*.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>Windows Bitmap(*.bmp)|*.bmp</source>
        <comment>DgUil_WindowsBitmap</comment>
        <translation>Windows bitmap (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>Graphics Interchange Format(*.gif)|*.gif</source>
        <comment>DgUil_GraphicsInterchangeFormat</comment>
        <translation>GIF picture (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>Portable Pixelmap(*.ppm)|*.ppm</source>
        <comment>DgUil_PortablePixelmap</comment>
        <translation>Portable pixmap (*.ppm)|*.ppm</translation>
    </message>
</context>
</TS>
