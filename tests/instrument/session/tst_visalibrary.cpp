// The run-time VISA binding against stand-in libraries that export all, all
// but two, or only a few of the bound names.

#include "instrument/session/VisaLibrary.h"
#include "tests/support/Checked.h"

#include <QtTest>

// Lets LoadResult serve as a test data column, since addColumn and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(VisaLibrary::LoadResult)

class tst_VisaLibrary : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void missingNamesKeepTheirDefaults();
    void secondLoadStartsFromDefaults();
    void unloadRestoresDefaults();
};

namespace {

// Every call through an unloaded binding fails with "library not found" and
// writes nothing.
void verifyDefaults(VisaLibrary &visa)
{
    // 99 is a marker value: a call that fails with "library not found" must leave its out-argument
    // as it was.
    ViSession session = 99;
    QCOMPARE(visa.viOpenDefaultRM(&session), VI_ERROR_LIBRARY_NFOUND);
    QCOMPARE(session, ViSession(99));
    QCOMPARE(visa.viPrintf(1, "*RST\n"), VI_ERROR_LIBRARY_NFOUND);
    char buffer[8] = "keep";
    QCOMPARE(visa.viScanf(1, "%8T", buffer), VI_ERROR_LIBRARY_NFOUND);
    QCOMPARE(QByteArray(buffer), QByteArray("keep"));
    QCOMPARE(visa.viUsbControlIn(1, 0, 0, 0, 0, 0, nullptr, nullptr), VI_ERROR_LIBRARY_NFOUND);
    ViUInt8 value = 7;
    // These results go unchecked; the peek's target shows that nothing was written, and the poke
    // only has to return.
    visa.viPeek8(1, nullptr, &value);
    QCOMPARE(value, ViUInt8(7));
    visa.viPoke32(1, nullptr, 5);
}

} // namespace

void tst_VisaLibrary::load_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("nullName");
    QTest::addColumn<VisaLibrary::LoadResult>("result");
    QTest::addColumn<int>("unresolved");

    using Result = VisaLibrary::LoadResult;
    // constData() of a null QByteArray is not a null pointer, so nullName makes load get a real
    // nullptr.
    QTest::newRow("null name") << QByteArray() << true << Result::NoName << -1;
    QTest::newRow("empty name") << QByteArray("") << false << Result::NoName << -1;
    QTest::newRow("no such library") << QByteArray("zuv-no-such-visa-library") << false << Result::NotFound << -1;
    QTest::newRow("all names") << QByteArray(FAKE_VISA_ALL_PATH) << false << Result::Loaded << 0;
    QTest::newRow("without the USB control names") << QByteArray(FAKE_VISA_NO_USB_PATH) << false << Result::Loaded << 2;
    QTest::newRow("three names") << QByteArray(FAKE_VISA_FEW_PATH) << false << Result::Loaded
                                 << VisaLibrary::entryPointCount - 3;
}

void tst_VisaLibrary::load()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, nullName);
    QFETCH(VisaLibrary::LoadResult, result);
    QFETCH(int, unresolved);

    VisaLibrary visa;
    // A binding that was never loaded counts -1, as it does after unload.
    QCOMPARE(visa.unresolvedCount(), -1);
    QCOMPARE(visa.load(nullName ? nullptr : name.constData()), result);
    QCOMPARE(visa.unresolvedCount(), unresolved);
    const bool loaded = result == VisaLibrary::LoadResult::Loaded;
    QCOMPARE(visa.isLoaded(), loaded);
    if (!loaded) {
        CHECKED(verifyDefaults(visa));
        return;
    }
    // Resolved names reach the library.
    ViSession session = 0;
    QCOMPARE(visa.viOpenDefaultRM(&session), VI_SUCCESS);
    QCOMPARE(session, ViSession(4711));
    QCOMPARE(visa.viPrintf(1, "*RST\n"), ViStatus(0x3FFF0001));
}

void tst_VisaLibrary::missingNamesKeepTheirDefaults()
{
    // The path constructor loads at once, as the count read right after it shows.
    VisaLibrary visa(FAKE_VISA_FEW_PATH);
    QCOMPARE(visa.unresolvedCount(), VisaLibrary::entryPointCount - 3);
    char buffer[8] = "keep";
    QCOMPARE(visa.viScanf(1, "%8T", buffer), VI_ERROR_LIBRARY_NFOUND);
    QCOMPARE(QByteArray(buffer), QByteArray("keep"));
    ViUInt16 value = 3;
    visa.viPeek16(1, nullptr, &value);
    QCOMPARE(value, ViUInt16(3));

    VisaLibrary withoutUsb(FAKE_VISA_NO_USB_PATH);
    QCOMPARE(withoutUsb.viUsbControlOut(1, 0, 0, 0, 0, 0, nullptr), VI_ERROR_LIBRARY_NFOUND);
    QCOMPARE(withoutUsb.viUsbControlIn(1, 0, 0, 0, 0, 0, nullptr, nullptr), VI_ERROR_LIBRARY_NFOUND);
}

void tst_VisaLibrary::secondLoadStartsFromDefaults()
{
    VisaLibrary visa(FAKE_VISA_ALL_PATH);
    QCOMPARE(visa.unresolvedCount(), 0);
    // Loading again replaces the whole table, so the count is the second library's own.
    QCOMPARE(visa.load(FAKE_VISA_FEW_PATH), VisaLibrary::LoadResult::Loaded);
    QCOMPARE(visa.unresolvedCount(), VisaLibrary::entryPointCount - 3);
    // Names the second library lacks are defaults again, not the first
    // library's functions.
    char buffer[8] = "keep";
    QCOMPARE(visa.viScanf(1, "%8T", buffer), VI_ERROR_LIBRARY_NFOUND);
    // A failed load after a successful one also falls back to defaults for every name, not the
    // previous library's functions.
    QCOMPARE(visa.load("zuv-no-such-visa-library"), VisaLibrary::LoadResult::NotFound);
    CHECKED(verifyDefaults(visa));
}

void tst_VisaLibrary::unloadRestoresDefaults()
{
    VisaLibrary visa(FAKE_VISA_ALL_PATH);
    // unload returns the binding to its never-loaded state.
    visa.unload();
    QCOMPARE(visa.unresolvedCount(), -1);
    QVERIFY(!visa.isLoaded());
    CHECKED(verifyDefaults(visa));
}

QTEST_GUILESS_MAIN(tst_VisaLibrary)
#include "tst_visalibrary.moc"
