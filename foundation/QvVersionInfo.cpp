/*
 * Holds one version block for the whole program and copies it into a TQvVersionInfo whose file
 * turns out to be the running program. SetProgramVersionBlock has to come before such an object is
 * made: SetFileName takes its copy at once, so a block set later does not reach it.
 */
#include "foundation/QvVersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

TQvVersionBlock &programBlock()
{
    static TQvVersionBlock block;
    return block;
}

bool isRunningProgram(const QString &fileName)
{
    if (fileName.isEmpty() || !QCoreApplication::instance()) return false;
    const QFileInfo file(fileName);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString a = file.canonicalFilePath(), b = program.canonicalFilePath();
    // Canonical paths resolve links, so a link to the program counts as the program. A file that
    // does not exist has no canonical path, and the absolute paths are compared instead.
    return !a.isEmpty() ? a == b : file.absoluteFilePath() == program.absoluteFilePath();
}

} // namespace

void SetProgramVersionBlock(const TQvVersionBlock &Block) { programBlock() = Block; }

const TQvVersionBlock &ProgramVersionBlock() { return programBlock(); }

TQvVersionInfo::TQvVersionInfo() : TQvVersionInfo(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString()) {}

TQvVersionInfo::TQvVersionInfo(const QString &FileName) { SetFileName(FileName); }

void TQvVersionInfo::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    FHasBlock = isRunningProgram(FileName);
    FBlock = FHasBlock ? programBlock() : TQvVersionBlock{};
}

QStringList TQvVersionInfo::Items() const
{
    return {FBlock.CompanyName,    FBlock.FileDescription,  FBlock.FileVersion, FBlock.InternalName,
            FBlock.LegalCopyright, FBlock.OriginalFilename, FBlock.ProductName, FBlock.ProductVersion};
}
