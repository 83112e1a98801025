#pragma once

#include <QString>
#include <QStringList>

// The version block of a program file: the texts a program carries about
// itself. Our programs are given theirs by the build (SetProgramVersionBlock
// at start-up); a file has no other block to read.
struct TQvVersionBlock {
    QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, OriginalFilename, ProductName,
        ProductVersion;
};

// Reads the version block of one program file.
class TQvVersionInfo {
public:
    // The running program's own file.
    TQvVersionInfo();
    explicit TQvVersionInfo(const QString &FileName);

    QString FileName() const { return FFileName; }
    // Reads the block of that file; a file that is not the running program has
    // none (every text empty).
    void SetFileName(const QString &FileName);
    bool HasVersionInfo() const { return FHasBlock; }

    QString CompanyName() const { return FBlock.CompanyName; }
    QString FileDescription() const { return FBlock.FileDescription; }
    QString FileVersion() const { return FBlock.FileVersion; }
    QString InternalName() const { return FBlock.InternalName; }
    QString LegalCopyright() const { return FBlock.LegalCopyright; }
    QString OriginalFilename() const { return FBlock.OriginalFilename; }
    QString ProductName() const { return FBlock.ProductName; }
    QString ProductVersion() const { return FBlock.ProductVersion; }
    // The texts in the block's standard order: company name, file description,
    // file version, internal name, legal copyright, original file name, product
    // name, product version (item 2 is the file version).
    QStringList Items() const;

private:
    QString FFileName;
    TQvVersionBlock FBlock;
    bool FHasBlock = false;
};

// The block of the running program, set once at start-up from the build.
void SetProgramVersionBlock(const TQvVersionBlock &Block);
const TQvVersionBlock &ProgramVersionBlock();
