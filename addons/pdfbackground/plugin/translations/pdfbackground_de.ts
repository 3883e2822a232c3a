<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>KPdfBgColorCombobox</name>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Standard Colors</source>
        <translation>Standardfarben</translation>
    </message>
    <message>
        <source>No Color</source>
        <translation>Keine Farbe</translation>
    </message>
    <message>
        <source>&amp;Fill effects...</source>
        <translation>&amp;Fülleffekte...</translation>
    </message>
    <message>
        <source>&amp;Patterned Lines...</source>
        <translation>&amp;Linienmuster...</translation>
    </message>
    <message>
        <source>&amp;More Color...</source>
        <translation>&amp;Weitere Farben...</translation>
    </message>
    <message>
        <source>Snapper Color(&amp;E)</source>
        <translation>Farbpipett&amp;e</translation>
    </message>
</context>
<context>
    <name>KxPdfBackGroundCommand</name>
    <message>
        <source>FindPageBackGround</source>
        <translation>Hintergrund suchen</translation>
    </message>
    <message>
        <source>FindingPageBackGround...</source>
        <translation>Hintergrund wird gesucht...</translation>
    </message>
    <message>
        <source>the file has pagebackground, would you like to replace the exist pagebackground</source>
        <translation>Dieses Dokument hat bereits einen Seitenhintergrund. Möchten Sie ihn ersetzen?</translation>
    </message>
    <message>
        <source>ReplaceBackGround</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>the file has no pagebackground. If you can see the pagebackground, it cannot be update because it is not a standard pagebackground format.</source>
        <translation>Dieses Dokument hat keinen Seitenhintergrund. Ein sichtbarer Hintergrund kann nicht aktualisiert werden, weil er nicht als üblicher Seitenhintergrund gespeichert ist.</translation>
    </message>
    <message>
        <source>yesok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>the file has no pagebackground. If you can see the pagebackground, it cannot be deleted because it is not a standard pagebackground format.</source>
        <translation>Dieses Dokument hat keinen Seitenhintergrund. Ein sichtbarer Hintergrund kann nicht entfernt werden, weil er nicht als üblicher Seitenhintergrund gespeichert ist.</translation>
    </message>
    <message>
        <source>Delete the pagebackground in the file?</source>
        <translation>Den Seitenhintergrund aus diesem Dokument entfernen?</translation>
    </message>
    <message>
        <source>DeletePageBackGround</source>
        <translation>Hintergrund entfernen</translation>
    </message>
    <message>
        <source>DeletingPageBackGround...</source>
        <translation>Hintergrund wird entfernt...</translation>
    </message>
    <message>
        <source>The background could not be deleted.</source>
        <translation>Der Hintergrund konnte nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>The document&apos;s permissions do not allow changing it.</source>
        <translation>Die Berechtigungen des Dokuments erlauben keine Änderung.</translation>
    </message>
    <message>
        <source>There is not enough memory for this background.</source>
        <translation>Für diesen Hintergrund reicht der Speicher nicht.</translation>
    </message>
    <message>
        <source>The PDF core cannot apply these settings to this document.</source>
        <translation>Der PDF-Kern kann diese Einstellungen auf dieses Dokument nicht anwenden.</translation>
    </message>
    <message>
        <source>The PDF core reported error 0x%1; the document is unchanged.</source>
        <translation>Der PDF-Kern meldete den Fehler 0x%1; das Dokument ist unverändert.</translation>
    </message>
</context>
<context>
    <name>KxPdfBackGroundDlg</name>
    <message>
        <source>Page of the PDF file</source>
        <translation>Seite der PDF-Datei</translation>
    </message>
    <message>
        <source>PDF Files(*.pdf)|*.pdf</source>
        <translation>PDF-Dateien(*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>This document cannot take a PDF page as its background.</source>
        <translation>Dieses Dokument kann keine PDF-Seite als Hintergrund aufnehmen.</translation>
    </message>
    <message>
        <source>The file has no page %1.</source>
        <translation>Die Datei hat keine Seite %1.</translation>
    </message>
    <message>
        <source>The PDF file is protected by a password.</source>
        <translation>Die PDF-Datei ist durch ein Kennwort geschützt.</translation>
    </message>
    <message>
        <source>The PDF file cannot be used.</source>
        <translation>Die PDF-Datei kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>File gone: only page %1 can be kept.</source>
        <translation>Datei fehlt: nur Seite %1 bleibt erhalten.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>UpdateBackGround</source>
        <translation>Hintergrund aktualisieren</translation>
    </message>
    <message>
        <source>AddBackGround</source>
        <translation>Hintergrund hinzufügen</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>example:1,3,5-9</source>
        <translation>z. B. 1,3,5-9</translation>
    </message>
    <message>
        <source>input 1,3 means add watermark in no.1 and no.3</source>
        <translation>1,3 legt den Hintergrund auf die Seiten 1 und 3</translation>
    </message>
    <message>
        <source>input 5-9 means add watermark in pages from no.5 to no.9</source>
        <translation>5-9 legt ihn auf die Seiten 5 bis 9</translation>
    </message>
    <message>
        <source>input 30 means rotate 30 degrees to the left</source>
        <translation>30 dreht ihn um 30° gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>input -120 means rotate 120 degrees to the right</source>
        <translation>-120 dreht ihn um 120° im Uhrzeigersinn</translation>
    </message>
    <message>
        <source> /%1</source>
        <translation> / %1</translation>
    </message>
    <message>
        <source>&lt;Current Image&gt;</source>
        <translation>&lt;Aktuelles Bild&gt;</translation>
    </message>
    <message>
        <source>Please enter a valid page number</source>
        <translation>Bitte geben Sie eine gültige Seitenzahl ein.</translation>
    </message>
    <message>
        <source>Image Data Is Null.Please select file source again.</source>
        <translation>Das Bild konnte nicht gelesen werden. Bitte wählen Sie die Bilddatei erneut.</translation>
    </message>
    <message>
        <source>&amp;Comfirm</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Ver&amp;tical:</source>
        <translation>Ver&amp;tikal:</translation>
    </message>
    <message>
        <source>Hori&amp;zontal:</source>
        <translation>Hori&amp;zontal:</translation>
    </message>
    <message>
        <source>&amp;Apply:</source>
        <translation>&amp;Bereich:</translation>
    </message>
    <message>
        <source>Image file is too large, please select a picture smaller than 20M.</source>
        <translation>Die Bilddatei ist zu groß. Bitte wählen Sie ein Bild mit weniger als 20 MB.</translation>
    </message>
    <message>
        <source>Have not select file source. Please click browse to select file source</source>
        <translation>Es ist kein Bild gewählt. Klicken Sie auf „Durchsuchen“, um eine Bilddatei zu wählen.</translation>
    </message>
    <message>
        <source>UpdatingBackGround...</source>
        <translation>Hintergrund wird aktualisiert...</translation>
    </message>
    <message>
        <source>AddingBackGround...</source>
        <translation>Hintergrund wird hinzugefügt...</translation>
    </message>
    <message>
        <source>pdfbackground</source>
        <translation>Seitenhintergrund</translation>
    </message>
    <message>
        <source>Insert BackGround</source>
        <translation>Hintergrund einfügen</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>F&amp;arbe:</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>&amp;Datei:</translation>
    </message>
    <message>
        <source>bro&amp;wse</source>
        <translation>&amp;Wählen...</translation>
    </message>
    <message>
        <source>surface</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>rotate:</source>
        <translation>Drehung:</translation>
    </message>
    <message>
        <source>rotate90°</source>
        <translation>90° drehen</translation>
    </message>
    <message>
        <source>level</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>rotate-90°</source>
        <translation>-90° drehen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Transparenc&amp;y:</source>
        <translation>Deck&amp;kraft:</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>re&amp;lativePageProportion:</source>
        <translation>Relativ zur Sei&amp;te:</translation>
    </message>
    <message>
        <source>locate</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>AllPages</source>
        <translation>Alle Seiten</translation>
    </message>
    <message>
        <source>OddPages</source>
        <translation>Ungerade Seiten</translation>
    </message>
    <message>
        <source>EvenPages</source>
        <translation>Gerade Seiten</translation>
    </message>
    <message>
        <source>/%1pages</source>
        <translation>/ %1 Seiten</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>Beispiel</translation>
    </message>
    <message>
        <source>preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source> / 1000</source>
        <translation> / 1000</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancle</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Pica</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>The background could not be added.</source>
        <translation>Der Hintergrund konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>The background could not be updated.</source>
        <translation>Der Hintergrund konnte nicht aktualisiert werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2 MB, more than the 20 MB a picture file may have.</source>
        <translation>„%1“ ist %2 MB groß, mehr als die 20 MB, die eine Bilddatei haben darf.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2 × %3 pixels, more than the %4 million pixels a background picture may have.</source>
        <translation>„%1“ hat %2 × %3 Pixel, mehr als die %4 Millionen Pixel, die ein Hintergrundbild haben darf.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has more than the %2 million pixels a background picture may have.</source>
        <translation>„%1“ hat mehr als die %2 Millionen Pixel, die ein Hintergrundbild haben darf.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a plain file (a folder, a device or a pipe).</source>
        <translation>„%1“ ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder eine Pipe).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read.</source>
        <translation>„%1“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>„%1“ ist leer.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a picture that can be read.</source>
        <translation>„%1“ ist kein lesbares Bild.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be used: %2</source>
        <translation>„%1“ kann nicht verwendet werden: %2</translation>
    </message>
</context>
</TS>
