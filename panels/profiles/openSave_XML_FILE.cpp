#include "panels/profiles/openSave_XML_FILE.h"

#include "panels/profiles/ProfileFileDialogs.h"
#include "widgets/SharedValues.h"
#include "widgets/TimeScale.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

namespace {
// Longer paths cannot be opened on the platforms the profiles are shared
// with; such a file is refused before anything is touched.
constexpr int maxPathLength = 260;
const char sharedElement[] = "shared_variable";
const char fileSuffix[] = ".xml";

// A field or combo value: a number, a blank and the kind digit (0 line edit,
// 1 combo box) somewhere in the text.
const QRegularExpression &fieldValuePattern()
{
    static const QRegularExpression pattern(QStringLiteral("[0-9.-]+ [012]"));
    return pattern;
}
}  // namespace

openSave_XML_FILE::openSave_XML_FILE(QVector<QWidget *> panels, QVector<QWidget *> excluded,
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

QString openSave_XML_FILE::profileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Dorvel ZUV/");
}

QWidget *openSave_XML_FILE::dialogParent() const
{
    return panels.isEmpty() ? nullptr : panels.first().data();
}

bool openSave_XML_FILE::isExcluded(const QObject *widget) const
{
    return excluded.contains(widget);
}

// ---- Quick profiles and profile files --------------------------------------

void openSave_XML_FILE::scanQuickProfiles()
{
    const QString folderPath = profileFolder();
    QDir().mkpath(folderPath);  // a failure just leaves the list empty
    quickProfiles.clear();

    const QDir folder(folderPath);
    QFileInfoList entries = folder.entryInfoList({QStringLiteral("*") + fileSuffix}, QDir::Files,
                                                 QDir::Name);
    // Newest first; equal times keep the name order.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    for (const QFileInfo &entry : entries) {
        const QString path = folder.absolutePath() + QLatin1Char('/') + entry.fileName();
        const QString name = readQuickProfileName(path);
        // When several files carry one name, the newest wins: a quick save
        // writes <name>.xml, and that save must be what opens under the name
        // (and what comes back as "last" at the next start), not an older
        // copy of the file lying beside it.
        if (!name.isEmpty() && !quickProfiles.contains(name))
            quickProfiles.insert(name, path);
    }
}

QVector<QString> openSave_XML_FILE::getQuickProfiles()
{
    scanQuickProfiles();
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
    QDir().mkpath(folder);
    const QString path = fileDialogs->openFileName(dialogParent(), folder);
    if (!path.isEmpty())
        loadProfileFile(path);
}

void openSave_XML_FILE::saveProfile()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString proposed = profileFolder() + documentName + QLatin1Char('_')
                             + now.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char('_')
                             + now.toString(QStringLiteral("hh.mm.ss"));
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
    const QString path = profileFolder() + name + fileSuffix;
    quickProfiles.insert(name, path);
    QDir().mkpath(profileFolder());
    if (writeProfileFile(path, name))
        emit sendQuickProfile(name);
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
        emit error(QStringLiteral("File name is too long"));
        return false;
    }

    QDomDocument doc(documentName);
    QDomElement root = doc.createElement(documentName);
    doc.appendChild(root);
    root.appendChild(createTextElement(doc, QStringLiteral("QUICK_Profile_") + documentName, quickName));
    for (const QPointer<QWidget> &panel : panels) {
        if (panel)
            root.appendChild(buildPanelElement(doc, panel));
    }
    root.appendChild(buildPanelElement(doc, nullptr));

    // Written beside the old file and put in its place only when complete:
    // a failed or interrupted save leaves the previous profile intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        emit error(QStringLiteral("Error saving file"));
        return false;
    }
    const QByteArray bytes = doc.toString(1).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        emit error(QStringLiteral("Error saving file"));
        return false;
    }
    return true;
}

QDomElement openSave_XML_FILE::createTextElement(QDomDocument &doc, const QString &tag,
                                                 const QString &text)
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(text));
    return element;
}

QDomElement openSave_XML_FILE::buildPanelElement(QDomDocument &doc, QObject *panel)
{
    if (!panel) {
        QDomElement shared = doc.createElement(QLatin1String(sharedElement));
        for (const SharedVariable &variable : qAsConst(sharedVariables)) {
            shared.appendChild(createTextElement(doc, variable.name,
                                                 sharedVariableText(variable) + QLatin1Char(' ')
                                                     + QString::number(variable.type)));
        }
        return shared;
    }

    QDomElement element = doc.createElement(panel->objectName());
    // Buttons first, then fields: the reader applies them in this order, so
    // the clicks (which may switch modes and panels) come before the values.
    auto append = [&](QObject *widget, const QString &text) {
        if (!isExcluded(widget) && !widget->objectName().isEmpty())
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader reader(&file);
    const QString quickElement = QStringLiteral("QUICK_Profile_") + documentName;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == quickElement) {
            reader.readNext();
            return reader.isCharacters() ? reader.text().toString() : QString();
        }
    }
    return QString();
}

void openSave_XML_FILE::loadProfileFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    QObject *currentPanel = dialogParent();

    const QString quickElement = QStringLiteral("QUICK_Profile_") + documentName;
    bool found = false;
    while (!found && !reader.atEnd())
        found = reader.readNext() == QXmlStreamReader::StartElement && reader.name() == quickElement;
    if (found) {
        while (!reader.atEnd()) {
            reader.readNext();
            applyProfileToken(reader, currentPanel);
        }
    }
    if (reader.hasError())
        emit error(reader.errorString());
}

void openSave_XML_FILE::applyProfileToken(QXmlStreamReader &reader, QObject *&currentPanel)
{
    if (!reader.isStartElement())
        return;
    const QString name = reader.name().toString();
    if (name == QLatin1String(sharedElement)) {
        currentPanel = nullptr;
        return;
    }
    for (const QPointer<QWidget> &panel : qAsConst(panels)) {
        if (panel && panel->objectName() == name) {
            currentPanel = panel;
            return;
        }
    }

    reader.readNext();
    const QString value = reader.isCharacters() ? reader.text().toString() : QString();

    if (!currentPanel) {
        storeSharedVariable(name, value.left(qMax(0, value.size() - 2)));
        return;
    }
    if (value.isEmpty())
        return;
    if (value == QLatin1String("ON") || value == QLatin1String("OFF")) {
        applyButtonState(currentPanel, name, value == QLatin1String("ON"));
        return;
    }
    if (value.contains(fieldValuePattern()))
        applyFieldValue(currentPanel, name, value);
}

void openSave_XML_FILE::storeSharedVariable(const QString &name, const QString &value)
{
    for (const SharedVariable &variable : qAsConst(sharedVariables)) {
        if (variable.name != name)
            continue;
        if (!variable.pointer)
            return;
        // A number that does not read (a damaged file) leaves the variable
        // as it is: a step of 0 would stop every field from stepping.
        bool ok = false;
        switch (variable.type) {
        case SharedVariable::Text:
            *static_cast<QString *>(variable.pointer) = value;
            break;
        case SharedVariable::Double: {
            const double number = value.toDouble(&ok);
            if (ok && std::isfinite(number))
                *static_cast<double *>(variable.pointer) = number;
            break;
        }
        case SharedVariable::Int: {
            const int number = value.toInt(&ok, 10);
            if (ok)
                *static_cast<int *>(variable.pointer) = number;
            break;
        }
        case SharedVariable::Int64: {
            const qint64 number = value.toLongLong(&ok, 10);
            if (ok)
                std::memcpy(variable.pointer, &number, sizeof number);
            break;
        }
        default:
            break;
        }
        return;
    }
}

void openSave_XML_FILE::applyButtonState(QObject *panel, const QString &name, bool checked)
{
    QPointer<QPushButton> button = panel->findChild<QPushButton *>(name);
    if (!button || button->isChecked() == checked)
        return;
    button->click();  // as a user's click: a disabled button does not react
    if (pauseButtons.contains(name))
        pauseMs(scaledMs(pauseTime));
}

void openSave_XML_FILE::applyFieldValue(QObject *panel, const QString &name, const QString &value)
{
    const QChar kind = value.at(value.size() - 1);
    const QString text = value.left(value.size() - 2);
    if (kind == QLatin1Char('0')) {
        if (QLineEdit *field = panel->findChild<QLineEdit *>(name)) {
            field->setText(text);
            emit field->editingFinished();
        }
    } else if (kind == QLatin1Char('1')) {
        if (QComboBox *combo = panel->findChild<QComboBox *>(name)) {
            const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                combo->setCurrentIndex(index);
            } else {
                combo->clear();
                combo->addItem(text);
            }
            QMetaObject::invokeMethod(combo, "activated", Q_ARG(QString, text));
        }
    }
}
