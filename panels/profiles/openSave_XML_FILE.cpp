#include "panels/profiles/openSave_XML_FILE.h"

#include "files/RegularFile.h"
#include "files/UserFolders.h"
#include "files/WholeFileWriter.h"
#include "panels/profiles/OneLineText.h"
#include "panels/profiles/ProfileFileDialogs.h"
#include "values/LogCategories.h"
#include "values/Pause.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QValidator>
#include <QXmlStreamReader>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {
// Longer paths cannot be opened on the platforms the profiles are shared
// with; such a file is refused before anything is touched.
constexpr int maxPathLength = 260;
const char sharedElement[] = "shared_variable";
const char quickElementPrefix[] = "QUICK_Profile_";
const char fileSuffix[] = ".xml";
// The program's profiles are a few kilobytes; a file far larger is none of
// them and is not read.
constexpr qint64 maxProfileBytes = 1 << 20;
const char tooLargeMessage[] = "The profile file is too large";
const char savingFailedMessage[] = "Error saving file";

// A field or combo value: a number, a blank and the kind digit (0 line edit,
// 1 combo box) somewhere in the text.
const QRegularExpression &fieldValuePattern()
{
    static const QRegularExpression pattern(QStringLiteral("[0-9.-]+ [012]"));
    return pattern;
}

// The end of every shared-variable value: a blank and the type digit.
const QRegularExpression &typeDigitSuffix()
{
    static const QRegularExpression pattern(QStringLiteral(" [0-3]$"));
    return pattern;
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// The text without the characters that XML 1.0 does not allow in a
// document (most control characters, unpaired surrogates, U+FFFE and
// U+FFFF): a file holding one of them could not be read back.
QString withoutForbiddenXmlCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        const ushort code = c.unicode();
        if (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD))
            result += c;
    }
    return result;
}

// Whether the reader takes the name as an element name of its own: tried on
// the reader itself, so that what the writer lets through reads back.
bool isElementName(const QString &name)
{
    if (name.isEmpty())
        return false;
    QXmlStreamReader probe(QLatin1Char('<') + name + QStringLiteral("/>"));
    while (!probe.atEnd()) {
        if (probe.readNext() == QXmlStreamReader::StartElement && probe.qualifiedName() != name)
            return false;
    }
    return !probe.hasError();
}

// Whether the markup at start opens with text.
bool markupStartsWith(const QByteArray &bytes, int start, const char *text)
{
    return qstrncmp(bytes.constData() + start, text, qstrlen(text)) == 0;
}

// A tag's text (between '<' and '>') is a start, end or empty-element tag
// without attributes: a name, then blanks only.
bool isPlainTag(QByteArray tag)
{
    if (tag.startsWith('/'))
        tag.remove(0, 1);
    if (tag.endsWith('/'))
        tag.chop(1);
    int i = 0;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag.at(i))))
        ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag.at(i))))
        ++i;
    return i == tag.size();
}

// Where the markup that starts at the '<' at start ends, -1 for markup the
// writer never makes: attributes, or a document type with declarations.
// Comments, processing instructions and CDATA are passed over whole (a '<'
// may stand inside them); markup that never ends is left to the reader,
// which reports the broken file.
int endOfMarkup(const QByteArray &bytes, int start)
{
    const auto endAfter = [&bytes, start](const char *terminator) {
        const int at = bytes.indexOf(terminator, start);
        return at < 0 ? bytes.size() : at + int(qstrlen(terminator));
    };
    if (markupStartsWith(bytes, start, "<!--"))
        return endAfter("-->");
    if (markupStartsWith(bytes, start, "<?"))
        return endAfter("?>");
    if (markupStartsWith(bytes, start, "<![CDATA["))
        return endAfter("]]>");
    const int close = bytes.indexOf('>', start);
    if (close < 0)
        return bytes.size();
    const QByteArray tag = bytes.mid(start + 1, close - start - 1);
    if (tag.startsWith('!'))
        return tag.contains('[') ? -1 : close + 1;
    return isPlainTag(tag) ? close + 1 : -1;
}

// Whether the file's markup is of the kinds the writer makes: its elements
// carry no attributes and its document type declares nothing. Looked at
// before the XML reader sees the file, in one pass: the reader compares
// every attribute of an element with all the others, so one element of many
// thousand attributes would keep it busy for minutes.
bool hasWriterMarkupOnly(const QByteArray &fileBytes)
{
    // Markup read as UTF-16 or UTF-32 is the same characters with zero
    // bytes among them.
    QByteArray bytes;
    bytes.reserve(fileBytes.size());
    for (const char c : fileBytes) {
        if (c != '\0')
            bytes += c;
    }
    for (int at = bytes.indexOf('<'); at >= 0; at = bytes.indexOf('<', at)) {
        at = endOfMarkup(bytes, at);
        if (at < 0)
            return false;
    }
    return true;
}

// Reads to the quick-profile element where the writer puts it: the first
// child of the root, which bears the document's name. True when the reader
// stands on its start tag. A document type that declares entities or
// notations is none the writer makes.
bool seekQuickProfileElement(QXmlStreamReader &reader, const QString &documentName)
{
    while (!reader.atEnd() && !reader.isStartElement()) {
        reader.readNext();
        if (reader.isDTD() && (!reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty()))
            return false;
    }
    if (!reader.isStartElement() || reader.name() != documentName)
        return false;
    return reader.readNextStartElement() && reader.name() == QLatin1String(quickElementPrefix) + documentName;
}

// The text of the element whose start tag the reader stands on, read up to
// its end tag. False for an element that holds elements (the writer puts
// only text into a value element) and for one the file breaks off in.
bool readValueText(QXmlStreamReader &reader, QString &text)
{
    text.clear();
    bool plain = true;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::StartElement:
            plain = false;
            reader.skipCurrentElement();
            break;
        case QXmlStreamReader::EndElement:
            return plain;
        default: // comments and processing instructions
            break;
        }
    }
    return false;
}

// The names, as the file system holds them, of the folder's files that the
// scan would look at (not hidden, ending in ".xml" in any letter case, files
// or links to one) but that no path the program can spell reaches: the
// locale's encoding (UTF-8) cannot decode them, so every listing in Qt
// passes over them without a word. Sorted, so that reports keep an order.
QList<QByteArray> undecodableProfileFileNames(const QString &folderPath)
{
    QList<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(::opendir(QFile::encodeName(folderPath).constData()), ::closedir);
    if (!folder)
        return names;
    while (const dirent *entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || name.right(4).toLower() != fileSuffix ||
            QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        struct stat status = {};
        if (::fstatat(::dirfd(folder.get()), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The report of files the list cannot show: which (their names as far as
// they decode, on one line) and why.
QString unlistableFilesMessage(const QList<QByteArray> &names)
{
    QStringList shown;
    for (const QByteArray &name : names)
        shown << oneLineText(QFile::decodeName(name));
    const QString which = shown.join(QStringLiteral(", "));
    if (names.size() == 1)
        return QStringLiteral("A file in the profile folder could not be listed: its name is not valid UTF-8 (%1)")
            .arg(which);
    return QStringLiteral("%1 files in the profile folder could not be listed: their names are not valid UTF-8 (%2)")
        .arg(names.size())
        .arg(which);
}

// The first object of type T named name below parent that accept takes,
// looked up as the reader always has: the parent's children first, then
// each child's subtree in turn.
template <typename T, typename Accept>
T *findInSearchOrder(const QObject *parent, const QString &name, const Accept &accept)
{
    const QObjectList &children = parent->children();
    for (QObject *child : children) {
        auto *object = qobject_cast<T *>(child);
        if (object && object->objectName() == name && accept(object))
            return object;
    }
    for (QObject *child : children) {
        if (T *found = findInSearchOrder<T>(child, name, accept))
            return found;
    }
    return nullptr;
}

// A text the user could have entered into the field: no control
// characters, and taken by its validator.
bool isFieldText(const QLineEdit *field, const QString &text)
{
    if (hasControlCharacters(text))
        return false;
    const QValidator *validator = field->validator();
    if (!validator)
        return true;
    QString candidate = text;
    int position = 0;
    return validator->validate(candidate, position) == QValidator::Acceptable;
}

// Stores candidate into the variable when the record's check takes it.
template <typename T> void storeChecked(const SharedVariable &variable, const T &candidate)
{
    if (variable.accepts && !variable.accepts(&candidate))
        return;
    std::memcpy(variable.pointer, &candidate, sizeof candidate);
}

template <> void storeChecked<QString>(const SharedVariable &variable, const QString &candidate)
{
    if (!variable.accepts || variable.accepts(&candidate))
        *static_cast<QString *>(variable.pointer) = candidate;
}
} // namespace

openSave_XML_FILE::openSave_XML_FILE(const QVector<QWidget *> &panels, const QVector<QWidget *> &excluded,
                                     QVector<SharedVariable> sharedVariables, QString documentName)
    : QObject(nullptr),
      sharedVariables(std::move(sharedVariables)),
      documentName(std::move(documentName)),
      fileDialogs(std::make_unique<ProfileFileDialogs>())
{
    for (QWidget *panel : panels) {
        if (panel)
            this->panels.append(panel);
    }
    for (QWidget *widget : excluded) {
        if (widget)
            this->excluded.insert(widget);
    }
}

openSave_XML_FILE::~openSave_XML_FILE() = default;

void openSave_XML_FILE::setPauseButtons(QStringList names, int ms)
{
    pauseButtons = std::move(names);
    pauseTime = ms;
}

void openSave_XML_FILE::setFileDialogs(std::unique_ptr<ProfileFileDialogs> dialogs)
{
    if (dialogs)
        fileDialogs = std::move(dialogs);
}

void openSave_XML_FILE::setDisabledButtonHandler(DisabledButtonHandler handler)
{
    disabledButtonHandler = std::move(handler);
}

QString openSave_XML_FILE::profileFolder()
{
    const QString documents = UserFolders::documentsFolder();
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/Dorvel ZUV/");
}

QWidget *openSave_XML_FILE::dialogParent() const
{
    return panels.isEmpty() ? nullptr : panels.first().data();
}

bool openSave_XML_FILE::isExcluded(const QObject *widget) const
{
    return excluded.contains(widget);
}

QObject *openSave_XML_FILE::savedPanelNamed(const QString &name) const
{
    for (const QPointer<QWidget> &panel : panels) {
        if (panel && panel->objectName() == name)
            return panel;
    }
    return nullptr;
}

// ---- Quick profiles and profile files --------------------------------------

void openSave_XML_FILE::scanQuickProfiles()
{
    const QString folderPath = profileFolder();
    quickProfiles.clear();
    // Without a home there is no folder: a QDir of "" would list the folder
    // the program was started from.
    if (folderPath.isEmpty())
        return;
    QDir().mkpath(folderPath); // a failure just leaves the list empty
    noteUnlistableFiles(folderPath);

    const QDir folder(folderPath);
    QFileInfoList entries = folder.entryInfoList({QStringLiteral("*") + fileSuffix}, QDir::Files, QDir::Name);
    // Newest first; equal times keep the name order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo &entry : entries) {
        const QString path = folder.absolutePath() + QLatin1Char('/') + entry.fileName();
        if (RegularFile::check(path, maxProfileBytes) == RegularFile::Status::TooLarge) {
            emit error(QLatin1String(tooLargeMessage) + QStringLiteral(": ") + oneLineText(entry.fileName()));
            continue;
        }
        const QString name = readQuickProfileName(path);
        if (name.isEmpty())
            continue;
        // Several files may carry one name (a copy of a profile made beside
        // it keeps its quick-profile name). The file a quick save of the
        // name writes is the one opened under it, and so what the exit
        // overwrites; without it the newest file wins.
        const bool ownFile = entry.fileName() == quickProfileFileName(name);
        if (!quickProfiles.contains(name) || ownFile)
            quickProfiles.insert(name, path);
    }
}

// Each file that no listing can show is reported once, when a scan first
// finds it there: in the trail at once, to the drop-down with the list it
// opens with next. The same folder scanned again reports nothing more; a
// file that went and came back is new again.
void openSave_XML_FILE::noteUnlistableFiles(const QString &folderPath)
{
    const QList<QByteArray> found = undecodableProfileFileNames(folderPath);
    const QSet<QByteArray> present(found.cbegin(), found.cend());
    for (const QByteArray &name : found) {
        if (unlistableFiles.contains(name))
            continue;
        QString quotedName;
        QDebug(&quotedName) << name; // quoted, its undecodable bytes as \x escapes
        qCWarning(lcProfiles).noquote() << "profile folder file not listed, its name is not valid UTF-8:" << folderPath
                                        << quotedName;
        unannouncedFiles.append(name);
    }
    unannouncedFiles.erase(std::remove_if(unannouncedFiles.begin(), unannouncedFiles.end(),
                                          [&present](const QByteArray &name) { return !present.contains(name); }),
                           unannouncedFiles.end());
    unlistableFiles = present;
}

QVector<QString> openSave_XML_FILE::getQuickProfiles()
{
    scanQuickProfiles();
    if (!unannouncedFiles.isEmpty())
        emit error(unlistableFilesMessage(std::exchange(unannouncedFiles, {})));
    return quickProfiles.keys().toVector();
}

void openSave_XML_FILE::openProfile(QString state)
{
    const QString path = quickProfiles.value(state);
    if (!path.isEmpty())
        loadProfileFile(path);
}

void openSave_XML_FILE::openProfile()
{
    const QString folder = profileFolder();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    const QString path = fileDialogs->openFileName(dialogParent(), folder);
    if (!path.isEmpty())
        loadProfileFile(path);
}

void openSave_XML_FILE::saveProfile()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString proposed = profileFolder() + documentName + QLatin1Char('_') +
                             now.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char('_') +
                             now.toString(QStringLiteral("hh.mm.ss")) + QLatin1String(fileSuffix);
    QString path = fileDialogs->saveFileName(dialogParent(), proposed);
    if (path.isEmpty())
        return;
    // A name typed without a suffix becomes a profile file that the open
    // dialog's filter and the quick-profile scan can find.
    if (QFileInfo(path).suffix().isEmpty())
        path += fileSuffix;
    QString quickName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    quickName.remove(QLatin1String(fileSuffix));
    writeProfileFile(path, quickName);
}

void openSave_XML_FILE::saveQuickProfile(QString name)
{
    saveQuick(name, Replacing::OwnProfileOnly);
}

void openSave_XML_FILE::saveExitProfile(const QString &name)
{
    saveQuick(name, Replacing::AllButAnotherProfile);
}

void openSave_XML_FILE::saveQuick(const QString &name, Replacing replacing)
{
    // Without a home nothing is kept; the start-up said so.
    if (profileFolder().isEmpty()) {
        emit error(QLatin1String(savingFailedMessage));
        return;
    }
    const QString savedName = freeQuickProfileName(name, replacing);
    const QString path = profileFolder() + quickProfileFileName(savedName);
    quickProfiles.insert(savedName, path);
    QDir().mkpath(profileFolder());
    if (writeProfileFile(path, savedName))
        emit sendQuickProfile(savedName);
}

// The file name of a quick profile: the name and ".xml". A name that begins
// with a dot would give a hidden file, which the scan (as every listing of
// the folder) passes over, so that the profile could never be chosen nor
// removed again; its file name gets a visible "_" in front.
QString openSave_XML_FILE::quickProfileFileName(const QString &name)
{
    const QString fileName = name + QLatin1String(fileSuffix);
    return fileName.startsWith(QLatin1Char('.')) ? QLatin1Char('_') + fileName : fileName;
}

// Whether the file a quick save of name would write is there and may not
// be replaced: it holds another quick profile, or (unless replacing allows
// it) it is no profile at all, such as notes of the user's or a foreign
// file.
bool openSave_XML_FILE::fileIsTaken(const QString &name, Replacing replacing) const
{
    const QFileInfo file(profileFolder() + quickProfileFileName(name));
    if (!file.exists() && !file.isSymLink())
        return false;
    const QString held = readQuickProfileName(file.filePath());
    if (held.isEmpty())
        return replacing == Replacing::OwnProfileOnly;
    return held != name;
}

// A quick save never replaces what it may not: a name whose file is taken
// gives way to the first of "name 1", "name 2", ... that is neither taken
// nor listed.
QString openSave_XML_FILE::freeQuickProfileName(const QString &name, Replacing replacing) const
{
    if (!fileIsTaken(name, replacing))
        return name;
    for (int suffix = 1;; ++suffix) {
        QString candidate = name + QLatin1Char(' ') + QString::number(suffix);
        if (!quickProfiles.contains(candidate) && !fileIsTaken(candidate, replacing))
            return candidate;
    }
}

void openSave_XML_FILE::deleteProfile(QString state)
{
    const QString path = quickProfiles.value(state);
    if (!path.isEmpty())
        QFile::remove(path);
}

// ---- Writing ---------------------------------------------------------------

bool openSave_XML_FILE::writeProfileFile(const QString &path, const QString &quickName)
{
    if (path.size() >= maxPathLength) {
        qCWarning(lcProfiles).noquote() << "profile not written, its path is too long:" << path;
        emit error(QStringLiteral("File name is too long"));
        return false;
    }

    QDomDocument doc(documentName);
    QDomElement root = doc.createElement(documentName);
    doc.appendChild(root);
    root.appendChild(createTextElement(doc, QLatin1String(quickElementPrefix) + documentName, quickName));
    for (const QPointer<QWidget> &panel : panels) {
        if (panel && isElementName(panel->objectName()))
            root.appendChild(buildPanelElement(doc, panel));
    }
    root.appendChild(buildPanelElement(doc, nullptr));

    // Written beside the old file and put in its place only when complete:
    // a failed or interrupted save (a full disk among them) leaves the
    // previous profile intact. A profile file that is a link is replaced
    // itself: the save never writes wherever a link leads, outside the
    // profile folder perhaps.
    WholeFileWriter file(path, WholeFileWriter::Links::ReplaceLink);
    if (!file.write(doc.toString(1).toUtf8())) {
        qCWarning(lcProfiles).noquote() << "profile not written:" << path << "-" << file.errorString();
        emit error(QLatin1String(savingFailedMessage));
        return false;
    }
    qCDebug(lcProfiles).noquote() << "profile written:" << path;
    return true;
}

QDomElement openSave_XML_FILE::createTextElement(QDomDocument &doc, const QString &tag, const QString &text)
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(withoutForbiddenXmlCharacters(text)));
    return element;
}

QDomElement openSave_XML_FILE::buildPanelElement(QDomDocument &doc, QObject *panel)
{
    if (!panel) {
        QDomElement shared = doc.createElement(QLatin1String(sharedElement));
        for (const SharedVariable &variable : qAsConst(sharedVariables)) {
            if (!isElementName(variable.name))
                continue;
            shared.appendChild(createTextElement(
                doc, variable.name, sharedVariableText(variable) + QLatin1Char(' ') + QString::number(variable.type)));
        }
        return shared;
    }

    QDomElement element = doc.createElement(panel->objectName());
    // Buttons first, then fields: the reader applies them in this order, so
    // the clicks (which may switch modes and panels) come before the values.
    auto append = [&](QObject *widget, const QString &text) {
        if (!isExcluded(widget) && isElementName(widget->objectName()))
            element.appendChild(createTextElement(doc, widget->objectName(), text));
    };
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        append(button, button->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    for (QLineEdit *field : panel->findChildren<QLineEdit *>())
        append(field, field->text() + QStringLiteral(" 0"));
    for (QComboBox *combo : panel->findChildren<QComboBox *>())
        append(combo, combo->currentText() + QStringLiteral(" 1"));
    return element;
}

QString openSave_XML_FILE::sharedVariableText(const SharedVariable &variable) const
{
    if (!variable.pointer)
        return QString();
    switch (variable.type) {
    case SharedVariable::Text:
        return *static_cast<const QString *>(variable.pointer);
    case SharedVariable::Double:
        return QString::number(*static_cast<const double *>(variable.pointer), 'g', 6);
    case SharedVariable::Int:
        return QString::number(*static_cast<const int *>(variable.pointer));
    case SharedVariable::Int64: {
        // The eight bytes as they are: doubles kept under this type come
        // back bit for bit.
        qint64 bits;
        std::memcpy(&bits, variable.pointer, sizeof bits);
        return QString::number(bits);
    }
    default:
        return QString();
    }
}

// ---- Reading ---------------------------------------------------------------

QString openSave_XML_FILE::readQuickProfileName(const QString &path) const
{
    QByteArray bytes;
    if (readProfileBytes(path, &bytes) != RegularFile::Status::Regular)
        return QString();
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&file);
    QString name;
    if (seekQuickProfileElement(reader, documentName) && readValueText(reader, name))
        return name;
    return QString();
}

// The bytes of a profile file, when it is a regular file of a profile's
// size whose markup the writer could have made; a FIFO, a device or a
// directory (or a link to one) is never opened.
RegularFile::Status openSave_XML_FILE::readProfileBytes(const QString &path, QByteArray *bytes)
{
    const RegularFile::Status status = RegularFile::read(path, maxProfileBytes, bytes);
    if (status == RegularFile::Status::Regular && !hasWriterMarkupOnly(*bytes)) {
        qCWarning(lcProfiles).noquote() << "profile refused, markup the program does not write:" << path;
        return RegularFile::Status::NotRegular;
    }
    if (status == RegularFile::Status::TooLarge)
        qCWarning(lcProfiles).noquote() << "profile refused, too large:" << path;
    else if (status != RegularFile::Status::Regular)
        qCWarning(lcProfiles).noquote() << "profile refused, no regular file:" << path;
    else
        qCDebug(lcProfiles).noquote() << "profile read:" << path;
    return status;
}

// The reader acts only on what the writer could have written: the elements
// of the saved panels and the shared variables, each applied once, to a
// widget the writer saves for that panel. Everything else is passed over.
void openSave_XML_FILE::loadProfileFile(const QString &path)
{
    QByteArray bytes;
    const RegularFile::Status status = readProfileBytes(path, &bytes);
    if (status == RegularFile::Status::TooLarge)
        emit error(QLatin1String(tooLargeMessage));
    if (status != RegularFile::Status::Regular)
        return;
    // Read from a device, the text is decoded a block at a time, as from
    // the file itself: a fault in its encoding stops the reader where it
    // lies, after what comes before it.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&file);
    if (seekQuickProfileElement(reader, documentName)) {
        reader.skipCurrentElement(); // the name, not a setting
        QScopedValueRollback<bool> loading(applying, true);
        AppliedElements applied;
        while (reader.readNextStartElement())
            applySection(reader, applied);
    }
    // A fault after the last setting is reported as well.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        emit error(reader.errorString());
}

// One child of the root: a saved panel's element or the shared variables.
void openSave_XML_FILE::applySection(QXmlStreamReader &reader, AppliedElements &applied)
{
    const QString sectionName = reader.name().toString();
    const bool shared = sectionName == QLatin1String(sharedElement);
    QPointer<QObject> panel = shared ? nullptr : savedPanelNamed(sectionName);
    if (!shared && !panel) {
        reader.skipCurrentElement(); // no window of ours
        return;
    }
    QString value;
    while (reader.readNextStartElement()) {
        const QString name = reader.name().toString();
        if (!readValueText(reader, value))
            continue;
        // A repeated element costs nothing: every widget and variable is
        // set at most once per load.
        const auto key = qMakePair(static_cast<const QObject *>(panel.data()), name);
        if (applied.contains(key))
            continue;
        applied.insert(key);
        if (shared)
            storeSharedVariable(name, value);
        else if (panel)
            applyWidgetValue(panel, name, value);
    }
}

void openSave_XML_FILE::applyWidgetValue(QObject *panel, const QString &name, const QString &value)
{
    if (value.isEmpty())
        return;
    if (value == QLatin1String("ON") || value == QLatin1String("OFF")) {
        applyButtonState(panel, name, value == QLatin1String("ON"));
        return;
    }
    // The writer ends a field's text with a blank and the kind digit.
    if (!value.contains(fieldValuePattern()) || value.at(value.size() - 2) != QLatin1Char(' '))
        return;
    const QChar kind = value.at(value.size() - 1);
    const QString text = value.left(value.size() - 2);
    if (kind == QLatin1Char('0'))
        applyFieldText(panel, name, text);
    else if (kind == QLatin1Char('1'))
        applyComboText(panel, name, text);
}

void openSave_XML_FILE::storeSharedVariable(const QString &name, const QString &value)
{
    const auto variable = std::find_if(sharedVariables.cbegin(), sharedVariables.cend(),
                                       [&name](const SharedVariable &v) { return v.name == name; });
    if (variable == sharedVariables.cend() || !variable->pointer || !value.contains(typeDigitSuffix()))
        return;
    // A value that does not read as the variable's type, or that its check
    // refuses, leaves the variable as it is.
    const QString text = value.left(value.size() - 2);
    bool ok = false;
    switch (variable->type) {
    case SharedVariable::Text:
        if (!hasControlCharacters(text))
            storeChecked(*variable, text);
        break;
    case SharedVariable::Double: {
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            storeChecked(*variable, number);
        break;
    }
    case SharedVariable::Int: {
        const int number = text.toInt(&ok, 10);
        if (ok)
            storeChecked(*variable, number);
        break;
    }
    case SharedVariable::Int64: {
        // The eight bytes as they are: doubles kept under this type come
        // back bit for bit.
        const qint64 number = text.toLongLong(&ok, 10);
        if (ok)
            storeChecked(*variable, number);
        break;
    }
    default:
        break;
    }
}

// Only a switch the writer saves is set: a button that cannot be checked (an
// action, a keypad key, a dialog's answer) or is left out of profiles is
// never clicked by one.
void openSave_XML_FILE::applyButtonState(QObject *panel, const QString &name, bool checked)
{
    QPointer<QPushButton> button = findInSearchOrder<QPushButton>(
        panel, name, [this](const QPushButton *b) { return b->isCheckable() && !isExcluded(b); });
    if (!button || button->isChecked() == checked)
        return;
    if (button->isEnabled())
        button->click(); // as a user's click
    else if (disabledButtonHandler)
        disabledButtonHandler(button, checked);
    if (pauseButtons.contains(name))
        pauseMs(scaledMs(pauseTime));
}

void openSave_XML_FILE::applyFieldText(QObject *panel, const QString &name, const QString &text)
{
    QLineEdit *field = findInSearchOrder<QLineEdit>(panel, name, [this](const QLineEdit *f) { return !isExcluded(f); });
    if (!field)
        return;
    // A grouped value may be longer than the field takes until an
    // instrument's limits have set its length: the user would have typed it
    // without the blanks, and the field's own rule groups it again. What is
    // longer still is cut to the field's length, as typing stops there.
    const QString typed = text.size() > field->maxLength() ? withoutBlanks(text) : text;
    if (!isFieldText(field, typed))
        return;
    // As when the user starts editing the field: the text it had is kept,
    // so that whatever refuses the new value puts that text back.
    lastEditText = field->text();
    field->setText(typed);
    emit field->editingFinished();
}

void openSave_XML_FILE::applyComboText(QObject *panel, const QString &name, const QString &text)
{
    QComboBox *combo = findInSearchOrder<QComboBox>(panel, name, [this](const QComboBox *c) { return !isExcluded(c); });
    if (!combo || hasControlCharacters(text))
        return;
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else {
        combo->clear();
        combo->addItem(text);
    }
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, text));
}
