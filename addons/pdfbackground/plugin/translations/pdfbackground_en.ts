<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>KPdfBgColorCombobox</name>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Standard Colors</source>
        <translation>Standard Colors</translation>
    </message>
    <message>
        <source>No Color</source>
        <translation>No Color</translation>
    </message>
    <message>
        <source>&amp;Fill effects...</source>
        <translation>&amp;Fill Effects...</translation>
    </message>
    <message>
        <source>&amp;Patterned Lines...</source>
        <translation>&amp;Patterned Lines...</translation>
    </message>
    <message>
        <source>&amp;More Color...</source>
        <translation>&amp;More Colors...</translation>
    </message>
    <message>
        <source>Snapper Color(&amp;E)</source>
        <translation>&amp;Eyedropper</translation>
    </message>
</context>
<context>
    <name>KxPdfBackGroundCommand</name>
    <message>
        <source>FindPageBackGround</source>
        <translation>Find Background</translation>
    </message>
    <message>
        <source>FindingPageBackGround...</source>
        <translation>Looking for a background...</translation>
    </message>
    <message>
        <source>the file has pagebackground, would you like to replace the exist pagebackground</source>
        <translation>This document already has a page background. Do you want to replace it?</translation>
    </message>
    <message>
        <source>ReplaceBackGround</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>the file has no pagebackground. If you can see the pagebackground, it cannot be update because it is not a standard pagebackground format.</source>
        <translation>This document has no page background. If you can see one, it cannot be updated because it is not stored as a standard page background.</translation>
    </message>
    <message>
        <source>yesok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>the file has no pagebackground. If you can see the pagebackground, it cannot be deleted because it is not a standard pagebackground format.</source>
        <translation>This document has no page background. If you can see one, it cannot be removed because it is not stored as a standard page background.</translation>
    </message>
    <message>
        <source>Delete the pagebackground in the file?</source>
        <translation>Remove the page background from this document?</translation>
    </message>
    <message>
        <source>DeletePageBackGround</source>
        <translation>Remove Background</translation>
    </message>
    <message>
        <source>DeletingPageBackGround...</source>
        <translation>Removing the background...</translation>
    </message>
    <message>
        <source>The background could not be deleted.</source>
        <translation>The background could not be deleted.</translation>
    </message>
    <message>
        <source>The document&apos;s permissions do not allow changing it.</source>
        <translation>The document&apos;s permissions do not allow changing it.</translation>
    </message>
    <message>
        <source>There is not enough memory for this background.</source>
        <translation>There is not enough memory for this background.</translation>
    </message>
    <message>
        <source>The PDF core cannot apply these settings to this document.</source>
        <translation>The PDF core cannot apply these settings to this document.</translation>
    </message>
    <message>
        <source>The PDF core reported error 0x%1; the document is unchanged.</source>
        <translation>The PDF core reported error 0x%1; the document is unchanged.</translation>
    </message>
</context>
<context>
    <name>KxPdfBackGroundDlg</name>
    <message>
        <source>Page of the PDF file</source>
        <translation>Page of the PDF file</translation>
    </message>
    <message>
        <source>PDF Files(*.pdf)|*.pdf</source>
        <translation>PDF Files(*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>This document cannot take a PDF page as its background.</source>
        <translation>This document cannot take a PDF page as its background.</translation>
    </message>
    <message>
        <source>The file has no page %1.</source>
        <translation>The file has no page %1.</translation>
    </message>
    <message>
        <source>The PDF file is protected by a password.</source>
        <translation>The PDF file is protected by a password.</translation>
    </message>
    <message>
        <source>The PDF file cannot be used.</source>
        <translation>The PDF file cannot be used.</translation>
    </message>
    <message>
        <source>File gone: only page %1 can be kept.</source>
        <translation>File gone: only page %1 can be kept.</translation>
    </message>
    <message>
        <source>%1 is no longer there.</source>
        <translation>%1 is no longer there.</translation>
    </message>
    <message>
        <source>UpdateBackGround</source>
        <translation>Update Background</translation>
    </message>
    <message>
        <source>AddBackGround</source>
        <translation>Add Background</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>example:1,3,5-9</source>
        <translation>e.g. 1,3,5-9</translation>
    </message>
    <message>
        <source>input 1,3 means add watermark in no.1 and no.3</source>
        <translation>1,3 puts the background on pages 1 and 3</translation>
    </message>
    <message>
        <source>input 5-9 means add watermark in pages from no.5 to no.9</source>
        <translation>5-9 puts it on pages 5 to 9</translation>
    </message>
    <message>
        <source>input 30 means rotate 30 degrees to the left</source>
        <translation>30 turns it 30° counter-clockwise</translation>
    </message>
    <message>
        <source>input -120 means rotate 120 degrees to the right</source>
        <translation>-120 turns it 120° clockwise</translation>
    </message>
    <message>
        <source> /%1</source>
        <translation> / %1</translation>
    </message>
    <message>
        <source>&lt;Current Image&gt;</source>
        <translation>&lt;Current Picture&gt;</translation>
    </message>
    <message>
        <source>Please enter a valid page number</source>
        <translation>Please enter a valid page number.</translation>
    </message>
    <message>
        <source>Image Data Is Null.Please select file source again.</source>
        <translation>The picture could not be read. Please choose the picture file again.</translation>
    </message>
    <message>
        <source>&amp;Comfirm</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Ver&amp;tical:</source>
        <translation>Ver&amp;tical:</translation>
    </message>
    <message>
        <source>Hori&amp;zontal:</source>
        <translation>Hori&amp;zontal:</translation>
    </message>
    <message>
        <source>&amp;Apply:</source>
        <translation>&amp;Apply to:</translation>
    </message>
    <message>
        <source>Image file is too large, please select a picture smaller than 20M.</source>
        <translation>The picture file is too large. Please choose a picture smaller than 20 MB.</translation>
    </message>
    <message>
        <source>Have not select file source. Please click browse to select file source</source>
        <translation>No picture is chosen. Click Browse to choose a picture file.</translation>
    </message>
    <message>
        <source>UpdatingBackGround...</source>
        <translation>Updating the background...</translation>
    </message>
    <message>
        <source>AddingBackGround...</source>
        <translation>Adding the background...</translation>
    </message>
    <message>
        <source>pdfbackground</source>
        <translation>Page Background</translation>
    </message>
    <message>
        <source>Insert BackGround</source>
        <translation>Insert Background</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>C&amp;olor:</source>
        <translation>C&amp;olor:</translation>
    </message>
    <message>
        <source>&amp;File:</source>
        <translation>&amp;File:</translation>
    </message>
    <message>
        <source>bro&amp;wse</source>
        <translation>Bro&amp;wse...</translation>
    </message>
    <message>
        <source>surface</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>rotate:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>rotate90°</source>
        <translation>Rotate 90°</translation>
    </message>
    <message>
        <source>level</source>
        <translation>None</translation>
    </message>
    <message>
        <source>rotate-90°</source>
        <translation>Rotate -90°</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Transparenc&amp;y:</source>
        <translation>Opacit&amp;y:</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>re&amp;lativePageProportion:</source>
        <translation>Re&amp;lative to page:</translation>
    </message>
    <message>
        <source>locate</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>AllPages</source>
        <translation>All pages</translation>
    </message>
    <message>
        <source>OddPages</source>
        <translation>Odd pages</translation>
    </message>
    <message>
        <source>EvenPages</source>
        <translation>Even pages</translation>
    </message>
    <message>
        <source>/%1pages</source>
        <translation>/ %1 pages</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>Example</translation>
    </message>
    <message>
        <source>preview</source>
        <translation>Preview</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>percent</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Pica</source>
        <translation>pica</translation>
    </message>
    <message>
        <source>point</source>
        <translation>point</translation>
    </message>
    <message>
        <source>The background could not be added.</source>
        <translation>The background could not be added.</translation>
    </message>
    <message>
        <source>The background could not be updated.</source>
        <translation>The background could not be updated.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2 MB, more than the 20 MB a picture file may have.</source>
        <translation>&quot;%1&quot; is %2 MB, more than the 20 MB a picture file may have.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2 × %3 pixels, more than the %4 million pixels a background picture may have.</source>
        <translation>&quot;%1&quot; is %2 × %3 pixels, more than the %4 million pixels a background picture may have.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has more than the %2 million pixels a background picture may have.</source>
        <translation>&quot;%1&quot; has more than the %2 million pixels a background picture may have.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a plain file (a folder, a device or a pipe).</source>
        <translation>&quot;%1&quot; is not a plain file (a folder, a device or a pipe).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read.</source>
        <translation>&quot;%1&quot; cannot be read.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>&quot;%1&quot; is empty.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a picture that can be read.</source>
        <translation>&quot;%1&quot; is not a picture that can be read.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be used: %2</source>
        <translation>&quot;%1&quot; cannot be used: %2</translation>
    </message>
</context>
</TS>
