// Instrument replies turned into field text: the unit parsers and the reply
// side of every ValueKind, as one table.

#include "instrument/session/ReplyParsing.h"
#include "widgets/ValueFormat.h"

#include <QtTest>

class tst_ReplyFormat : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

namespace {

// The functions under test by name; "kind N" is the field text of ValueKind N.
QString convert(const QString &function, const char *reply)
{
    if (function == QLatin1String("freq"))
        return parseFreqReply(reply);
    if (function == QLatin1String("mhz"))
        return parseFreqReplyMhz(reply);
    if (function == QLatin1String("time"))
        return parseTimeReply(reply);
    if (function == QLatin1String("volt"))
        return parseVoltReply(reply);
    if (function == QLatin1String("plain"))
        return parsePlainReply(reply);
    if (function.startsWith(QLatin1String("kind ")))
        return formatReplyText(reply, ValueKind(function.mid(5).toInt()));
    return QStringLiteral("unknown function");
}

} // namespace

void tst_ReplyFormat::parse_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");

    auto row = [](const char *name, const char *function, const char *reply, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(function) << QByteArray(reply) << QString::fromUtf8(text);
    };
    // Frequencies in Hz: whole numbers scaled exactly, decimals printed 'g' 6.
    row("freq GHZ decimal", "freq", "1.5 GHZ\n", "1.5e+09");
    row("freq MHZ whole", "freq", "25 MHZ\n", "25000000");
    row("freq khz lower case", "freq", "100 khz\n", "100000");
    row("freq bare", "freq", "25000000\n", "25000000");
    row("freq unknown unit", "freq", "7 HZ\n", "7");
    row("freq MHz", "mhz", "10 MHZ\n", "10");
    row("freq MHz from Hz", "mhz", "12500000\n", "12.5");
    // Times in microseconds; a bare number is seconds.
    row("time us", "time", "20 us\n", "20");
    row("time s", "time", "0.5 s\n", "500000");
    row("time ms", "time", "5 ms\n", "5000");
    row("time bare seconds", "time", "0.001\n", "1000");
    // Volts with 3 decimals.
    row("volt V", "volt", "1.5 V\n", "1.500");
    row("volt mV", "volt", "500 mV\n", "0.500");
    row("volt bare", "volt", "2\n", "2.000");
    row("plain keeps line feed", "plain", "601\n", "601\n");
    // The reply side of the value kinds.
    row("frequency MHZ", "kind 0", "25 MHZ\n", "25 000 000");
    row("frequency GHZ", "kind 0", "1.5 GHZ\n", "1 500 000 000");
    row("frequency bare Hz", "kind 0", "12000000000\n", "12 000 000 000");
    row("frequency not a number", "kind 0", "abc\n", "0");
    row("rate decimal", "kind 1", "1000.5\n", "1 000.5");
    // Six significant digits, but never the exponent form a field cannot
    // read back.
    row("rate million", "kind 1", "1000000\n", "1 000 000");
    row("rate rounded to six digits", "kind 1", "1234567\n", "1 234 570");
    row("rate kHz", "kind 1", "10 KHZ\n", "10 000");
    row("power", "kind 2", "-10.4\n", "-10");
    row("amplitude mV", "kind 3", "250 mV\n", "0.250");
    row("time ms", "kind 4", "5 ms\n", "5 000");
    row("pulse time", "kind 5", "12.5\n", "12.5");
    row("depth", "kind 6", "30\n", "30.00");
    row("phase deviation", "kind 7", "1.5\n", "1.500");
    row("frequency deviation", "kind 8", "0.5\n", "0.5000000");
    row("points", "kind 9", "601\n", "601");
    row("dwell", "kind 10", "1000\n", "1000");
    row("reference MHZ", "kind 11", "10 MHZ\n", "10");
    row("reference Hz", "kind 11", "100000000\n", "100");
    row("duty", "kind 12", "50\n", "50");
    row("integer", "kind 13", "42\n", "42");
    row("quarter", "kind 14", "1.25\n", "1.25");
    row("unknown kind", "kind 99", "x\ny\n", "xy");
    // Windows-1251 replies decode to their letters.
    row("Windows-1251", "plain", "\xc0\xc1\n", "АБ\n");
}

void tst_ReplyFormat::parse()
{
    QFETCH(QString, function);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(convert(function, reply.constData()), text);
}

QTEST_GUILESS_MAIN(tst_ReplyFormat)
#include "tst_replyformat.moc"
