/*
 * Opens an Access database file after checking its header, then answers from a catalogue held in
 * memory. Open tests the path, the format and the password in that order, and only then has
 * JetCatalogProcess fill the catalogue, so a file refused early starts no child. FromCatalogue
 * skips all of this and takes a finished catalogue. Both set m_open last, and the getters test it
 * before they hand out references into m_catalogue.
 */
#include "JetDatabase.h"

#include "Err.h"
#include "JetCatalogProcess.h"
#include "JetErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>

namespace {

// The header page holds the database password, masked with a fixed key
// (Jet 4 also with a word of the creation date).
constexpr qsizetype kPasswordOffset = 0x42;
constexpr qsizetype kVersionOffset = 0x14;
constexpr std::array<quint8, 18> kJet3Mask{0x86, 0xfb, 0xec, 0x37, 0x5d, 0x44, 0x9c, 0xfa, 0xc6,
                                           0x5e, 0x28, 0xe6, 0x13, 0xb6, 0x8a, 0x60, 0x54, 0x94};
constexpr std::array<quint16, 19> kJet4Mask{0x6aba, 0x37ec, 0xd561, 0xfa9c, 0xcffa, 0xe628, 0x272f,
                                            0x608a, 0x0568, 0x367b, 0xe3c9, 0xb1df, 0x654b, 0x4313,
                                            0x3ef3, 0x33b1, 0xf008, 0x5b79, 0x24ae};

// Gives the unmasked password, or an empty text when the file has none. The caller must have
// checked that the header has its full 0x80 bytes: the furthest read is the word at 0x42 + 36 =
// 0x66.
QString StoredPassword(const QByteArray& header, quint32 version) {
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    QString password;
    if (version == 0) {
        for (size_t i = 0; i < kJet3Mask.size(); ++i) {
            const quint8 c = bytes[kPasswordOffset + static_cast<qsizetype>(i)] ^ kJet3Mask[i];
            // A byte equal to its mask byte unmasks to 0 and ends the password, so 0x86 in the
            // first place means there is none.
            if (c == 0)
                break;
            password += QChar::fromLatin1(static_cast<char>(c));
        }
    } else if (version == 1) {
        // This word lies just behind the 18 two-byte characters (18 * 2 = 36) and has the last
        // mask word to itself.
        const quint16 dateMask = qFromLittleEndian<quint16>(bytes + kPasswordOffset + 36) ^ kJet4Mask[18];
        for (size_t i = 0; i < 18; ++i) {
            quint16 c = qFromLittleEndian<quint16>(bytes + kPasswordOffset + 2 * static_cast<qsizetype>(i))
                ^ kJet4Mask[i];
            // Characters 0, 2, 4 and so on carry the date word as well, and it must come off
            // before the test for 0. With a date word of 0x1234 an empty password is stored as
            // 0x788e: the mask 0x6aba turns that into 0x1234, and the date word turns it into 0.
            if (i % 2 == 0)
                c ^= dateMask;
            if (c == 0)
                break;
            password += QChar(c);
        }
    }
    // The .accdb formats keep their password in the encryption header,
    // which libmdb does not read.
    return password;
}

} // namespace

std::shared_ptr<JetDatabase> JetDatabase::Open(const QString& path, const QString& password) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        Raise(ErrNo::JetFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    // Comes after the test for existence because isFile is false for a missing path too, which
    // would then be reported as 3044 and not 3024.
    if (!info.isFile())
        Raise(ErrNo::JetInvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Raise(ErrNo::JetCannotOpen, QStringLiteral("The database engine cannot open the file '%1'. It is already "
                                                   "opened exclusively by another user, or you need permission "
                                                   "to view its data.")
                                        .arg(path));
    const QByteArray header = file.read(0x80);
    file.close();
    const QByteArray magic = header.mid(4, 15);
    // The size is tested first, so that at(0) is not reached for an empty file; read returns fewer
    // bytes when the file is short.
    if (header.size() < 0x80 || header.at(0) != 0
        || (magic != "Standard Jet DB" && magic != "Standard ACE DB"))
        Raise(ErrNo::JetUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'.").arg(path));

    // This number also picks the unmasking: 0 goes byte by byte, 1 by 16-bit words.
    const quint32 version = qFromLittleEndian<quint32>(header.constData() + kVersionOffset);
    const QString stored = StoredPassword(header, version);
    // Jet compares the password exactly and ignores one given for a file without.
    if (!stored.isEmpty() && stored != password)
        Raise(ErrNo::JetBadPassword, QStringLiteral("Not a valid password."));

    // The constructor is private, which rules out make_shared. The shared_ptr owns the object from
    // the start and frees it should the read below throw.
    std::shared_ptr<JetDatabase> database(new JetDatabase);
    database->m_name = path;
    // Never in this process: a file that hangs or crashes libmdb does so in the child.
    JetCatalogProcess::Read(path, database->m_catalogue);
    database->m_open = true;
    return database;
}

// The catalogue is taken by value and moved in, so a caller that moves its own in pays for no
// copy. The name is stored as given, without looking for a file.
std::shared_ptr<JetDatabase> JetDatabase::FromCatalogue(const QString& name, Catalogue catalogue) {
    std::shared_ptr<JetDatabase> database(new JetDatabase);
    database->m_name = name;
    database->m_catalogue = std::move(catalogue);
    database->m_open = true;
    return database;
}

// Close leaves the data in place, so this test is all that keeps a closed database from answering;
// a new getter must call it first.
void JetDatabase::CheckOpen() const {
    if (!m_open)
        Raise(ErrNo::JetObjectClosed, QStringLiteral("Object invalid or no longer set."));
}

QString JetDatabase::Name() const {
    CheckOpen();
    return m_name;
}

QString JetDatabase::Version() const {
    CheckOpen();
    return m_catalogue.version;
}

const JetCollection<JetTableDef>& JetDatabase::TableDefs() const {
    CheckOpen();
    return m_catalogue.tableDefs;
}

const JetCollection<JetQueryDef>& JetDatabase::QueryDefs() const {
    CheckOpen();
    return m_catalogue.queryDefs;
}

const JetCollection<JetRelation>& JetDatabase::Relations() const {
    CheckOpen();
    return m_catalogue.relations;
}

const JetProperties& JetDatabase::Properties() const {
    CheckOpen();
    return m_catalogue.properties;
}

// Clears only the flag. References taken from the getters earlier stay valid until the object
// itself goes, and a second call changes nothing.
void JetDatabase::Close() {
    m_open = false;
}
