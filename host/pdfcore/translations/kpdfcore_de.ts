<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AtomicFileWriter</name>
    <message>
        <source>; nothing was written</source>
        <translation>; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>another program changed it while the new version was written; nothing was replaced</source>
        <translation>ein anderes Programm hat sie geändert, während die neue Fassung geschrieben wurde; es wurde nichts ersetzt</translation>
    </message>
</context>
<context>
    <name>PdfDocument</name>
    <message>
        <source>There is not enough memory to open &quot;%1&quot;.</source>
        <translation>Es ist nicht genug Speicher frei, um „%1“ zu öffnen.</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2.</source>
        <translation>„%1“ kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: its name is not valid text in this system&apos;s encoding; rename the file</source>
        <translation>„%1“ kann nicht geöffnet werden: Der Name ist in der Zeichenkodierung dieses Systems kein gültiger Text; benennen Sie die Datei um</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a PDF file.</source>
        <translation>„%1“ ist keine PDF-Datei.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged and cannot be repaired.</source>
        <translation>„%1“ ist beschädigt und kann nicht repariert werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is refused: its pages are nested more than %2 levels deep.</source>
        <translation>„%1“ wird abgelehnt: Seine Seiten sind tiefer als %2 Ebenen verschachtelt.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password.</source>
        <translation>„%1“ ist durch ein Kennwort geschützt.</translation>
    </message>
    <message>
        <source>The password for &quot;%1&quot; is not correct.</source>
        <translation>Das Kennwort für „%1“ ist nicht richtig.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was damaged and has been repaired: %2 bytes before the PDF header were skipped</source>
        <translation>„%1“ war beschädigt und wurde repariert: %2 Bytes vor dem PDF-Kopf wurden übersprungen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was damaged and has been repaired: %2</source>
        <translation>„%1“ war beschädigt und wurde repariert: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is signed and encrypted: a change to it has to be appended encrypted with its key, which this program does not do; nothing was written.</source>
        <translation>„%1“ ist signiert und verschlüsselt: Eine Änderung müsste mit seinem Schlüssel verschlüsselt angehängt werden, was dieses Programm nicht kann; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is encrypted: a change to it is written only as a whole new file, not as an incremental update; nothing was written.</source>
        <translation>„%1“ ist verschlüsselt: Eine Änderung wird nur als ganz neue Datei geschrieben, nicht als inkrementelle Aktualisierung; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was damaged and repaired when it was read: a change cannot be appended to it%2; nothing was written.</source>
        <translation>„%1“ war beschädigt und wurde beim Lesen repariert: Eine Änderung kann nicht angehängt werden%2; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source> without breaking its signature</source>
        <translation>, ohne seine Signatur zu brechen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot take an incremental update: its end names no cross-reference section this program can follow, or it was written anew since it was opened; nothing was written.</source>
        <translation>„%1“ kann keine inkrementelle Aktualisierung aufnehmen: Sein Ende nennt keinen Querverweisabschnitt, dem dieses Programm folgen kann, oder die Datei wurde seit dem Öffnen neu geschrieben; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was changed by another program since it was read: a change cannot be appended to it; nothing was written.</source>
        <translation>„%1“ wurde seit dem Lesen von einem anderen Programm geändert: Eine Änderung kann nicht angehängt werden; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: the update would not read back as it was written (%2); nothing was written.</source>
        <translation>„%1“ kann nicht geschrieben werden: Die Aktualisierung ließe sich nicht so zurücklesen, wie sie geschrieben wurde (%2); es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>object %1 differs</source>
        <translation>Objekt %1 weicht ab</translation>
    </message>
    <message>
        <source>%1 pages instead of %2</source>
        <translation>%1 Seiten statt %2</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: it was changed by another program since it was read; nothing was written.</source>
        <translation>„%1“ kann nicht geschrieben werden: Die Datei wurde seit dem Lesen von einem anderen Programm geändert; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2; the file is as it was.</source>
        <translation>„%1“ kann nicht geschrieben werden: %2; die Datei ist unverändert.</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: the repaired document would not read back with its %2 pages (%3 found); nothing was written.</source>
        <translation>„%1“ kann nicht geschrieben werden: Das reparierte Dokument ließe sich nicht mit seinen %2 Seiten zurücklesen (%3 gefunden); es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Cannot prepare the pages for display: %1</source>
        <translation>Die Seiten können nicht zur Anzeige vorbereitet werden: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is certified: its certification signature allows no change of its pages, so no background can be added, updated or removed.</source>
        <translation>„%1“ ist zertifiziert: Seine Zertifizierungssignatur erlaubt keine Änderung der Seiten, daher kann kein Hintergrund hinzugefügt, aktualisiert oder entfernt werden.</translation>
    </message>
</context>
<context>
    <name>PdfPageSource</name>
    <message>
        <source>&quot;%1&quot; has no page to show.</source>
        <translation>„%1“ hat keine Seite, die sich anzeigen lässt.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no page %2: its pages are 1 to %3.</source>
        <translation>„%1“ hat keine Seite %2: Seine Seiten sind 1 bis %3.</translation>
    </message>
    <message>
        <source>Page %1 of &quot;%2&quot; has no area to show.</source>
        <translation>Seite %1 von „%2“ hat keine Fläche, die sich anzeigen lässt.</translation>
    </message>
</context>
<context>
    <name>RegularFile</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>es ist eine benannte Pipe, keine Datei</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>es ist ein Gerät, keine Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>es ist ein Socket, keine Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
</context>
<context>
    <name>WriteTarget</name>
    <message>
        <source> (the link leads to &quot;%1&quot;)</source>
        <translation> (die Verknüpfung führt zu „%1“)</translation>
    </message>
    <message>
        <source>it is a symbolic link that another user made in a shared folder, which is not followed%1</source>
        <translation>sie ist eine symbolische Verknüpfung, die ein anderer Benutzer in einem gemeinsamen Ordner angelegt hat und der nicht gefolgt wird%1</translation>
    </message>
    <message>
        <source>it is a folder, not a file%1</source>
        <translation>es ist ein Ordner, keine Datei%1</translation>
    </message>
    <message>
        <source>it is a device (a character device), not a regular file%1</source>
        <translation>es ist ein Gerät (ein zeichenorientiertes Gerät), keine reguläre Datei%1</translation>
    </message>
    <message>
        <source>it is a device (a block device), not a regular file%1</source>
        <translation>es ist ein Gerät (ein blockorientiertes Gerät), keine reguläre Datei%1</translation>
    </message>
    <message>
        <source>it is a FIFO (a named pipe), not a regular file%1</source>
        <translation>es ist ein FIFO (eine benannte Pipe), keine reguläre Datei%1</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file%1</source>
        <translation>es ist ein Socket, keine reguläre Datei%1</translation>
    </message>
    <message>
        <source>its symbolic links go round in a loop</source>
        <translation>ihre symbolischen Verknüpfungen bilden eine Schleife</translation>
    </message>
    <message>
        <source>it is write-protected (mode %1)%2</source>
        <translation>sie ist schreibgeschützt (Modus %1)%2</translation>
    </message>
</context>
</TS>
