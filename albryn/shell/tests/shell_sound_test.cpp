// The sound resources and their player: the recordings the program carries, reading WAVE data,
// what the player hands to its output, and the real output on a machine without a sound device.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include "audio_sink_output.h"
#include "recording_sound_output.h"

using namespace albryn::shell;
using albryn::shell::testing::RecordingSoundOutput;

namespace {

struct Resource {
  const char* type;
  const char* name;
};
const Resource kResources[] = {{"SOUNDS", "PICTURE"}, {"VOICES", "WELCOME"}, {"VOICES", "STEP1"}, {"VOICES", "STEP2"},
                               {"VOICES", "STEP3"},   {"VOICES", "STEP4"},   {"VOICES", "STEP5"}};

QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray chunk(const QByteArray& id, const QByteArray& body) {
  QByteArray c = id + le32(quint32(body.size())) + body;
  if (body.size() % 2) c += '\0';
  return c;
}
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits) {
  const quint16 block = channels * bits / 8;
  return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits));
}
QByteArray riff(const QByteArray& chunks) { return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks; }

}  // namespace

class ShellSoundTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The recordings are what the program promises: 8-bit mono PCM at 11025 samples a second; a
  // short click and spoken instructions of some length.
  void theProgramCarriesItsRecordings() {
    for (const auto& [type, name] : kResources) {
      QFile file(QStringLiteral(":/%1/%2").arg(type, name));
      QVERIFY2(file.open(QIODevice::ReadOnly), name);
      const auto wave = ParseWave(file.readAll());
      QVERIFY2(wave, name);
      QCOMPARE(wave->format, (WaveFormat{.sampleRate = 11025, .channels = 1, .bitsPerSample = 8}));
      if (QByteArray(type) == "SOUNDS")
        QVERIFY(wave->durationMs() > 300 && wave->durationMs() < 1000);
      else
        QVERIFY2(wave->durationMs() > 8000 && wave->durationMs() < 45000, name);
    }
  }

  void readingWaveData_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qsizetype>("size");
    const QByteArray mono8 = fmt(1, 1, 11025, 8);
    QTest::newRow("plain") << riff(mono8 + chunk("data", "abcd")) << true << qsizetype(44) << qsizetype(4);
    // An odd-sized chunk before the samples is padded to an even length.
    QTest::newRow("odd chunk first") << riff(mono8 + chunk("LIST", "abc") + chunk("data", "xy")) << true
                                     << qsizetype(56) << qsizetype(2);
    QTest::newRow("cut short") << riff(mono8 + "data" + le32(1000) + "abc") << true << qsizetype(44) << qsizetype(3);
    QTest::newRow("half a frame cut off")
        << riff(fmt(1, 2, 22050, 16) + "data" + le32(8) + "abcdef") << true << qsizetype(44) << qsizetype(4);
    QTest::newRow("empty") << QByteArray() << false << qsizetype(0) << qsizetype(0);
    QTest::newRow("not riff") << QByteArray("RIFX....WAVEfmt ") << false << qsizetype(0) << qsizetype(0);
    QTest::newRow("samples before format")
        << riff(chunk("data", "ab") + mono8) << false << qsizetype(0) << qsizetype(0);
    QTest::newRow("no samples") << riff(mono8) << false << qsizetype(0) << qsizetype(0);
    QTest::newRow("compressed") << riff(fmt(2, 1, 11025, 4) + chunk("data", "ab")) << false << qsizetype(0)
                                << qsizetype(0);
    QTest::newRow("24-bit") << riff(fmt(1, 1, 11025, 24) + chunk("data", "abc")) << false << qsizetype(0)
                            << qsizetype(0);
    QTest::newRow("no rate") << riff(fmt(1, 1, 0, 8) + chunk("data", "ab")) << false << qsizetype(0) << qsizetype(0);
    QTest::newRow("format past the end") << riff("fmt " + le32(0xFFFFFFF0u) + "ab") << false << qsizetype(0)
                                         << qsizetype(0);
    QTest::newRow("huge chunk before samples")
        << riff(mono8 + "LIST" + le32(0xFFFFFFFFu) + chunk("data", "ab")) << false << qsizetype(0) << qsizetype(0);
  }
  void readingWaveData() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, playable);
    QFETCH(qsizetype, offset);
    QFETCH(qsizetype, size);
    const auto wave = ParseWave(bytes);
    QCOMPARE(bool(wave), playable);
    if (!wave) return;
    QCOMPARE(wave->dataOffset, offset);
    QCOMPARE(wave->dataSize, size);
  }

  void thePlayerWaitsOnlyWhenAskedAndIgnoresMissingSounds() {
    RecordingSoundOutput output;
    ResourceSoundPlayer player(output);
    player.playResourceSound("STEP3", "VOICES");  // the default: the call returns when the sound has ended
    QCOMPARE(output.log, QStringList{"STEP3"});
    QCOMPARE(output.waits.size(), 1);
    QVERIFY(output.waits[0] > 19000 && output.waits[0] < 30000);
    QCOMPARE(output.lastFormat, (WaveFormat{.sampleRate = 11025, .channels = 1, .bitsPerSample = 8}));

    player.playResourceSound("STEP4", "VOICES", kSoundAsync);
    // Neither a name nor a group that the program lacks stops what is playing.
    player.playResourceSound("STEP9", "VOICES", kSoundAsync);
    player.playResourceSound("PICTURE", "VOICES", kSoundAsync);
    player.playResourceSound("", "", kSoundAsync);
    QCOMPARE(output.log, (QStringList{"STEP3", "STEP4"}));
    QCOMPARE(output.waits.size(), 1);
    player.playResourceSound("PICTURE", "SOUNDS", kSoundAsync);
    QCOMPARE(output.log, (QStringList{"STEP3", "STEP4", "cut STEP4", "PICTURE"}));
  }

  // No sound device here (the test's sound server address leads nowhere): every sound is
  // dropped at once, whether the caller waits for it or not, and nothing fails.
  void withoutASoundDeviceNothingPlaysAndNothingWaits() {
    AudioSinkOutput output;
    ResourceSoundPlayer player(output);
    QElapsedTimer clock;
    clock.start();
    for (const auto& [type, name] : kResources) {
      player.playResourceSound(name, type, kSoundAsync);
      QVERIFY(!output.playing());
    }
    player.playResourceSound("STEP5", "VOICES");  // 27 s long if it were heard
    QVERIFY(!output.playing());
    QVERIFY(clock.elapsed() < 10000);
  }
};

int main(int argc, char** argv) {
  // The sound server is looked for when the first sound is played; make sure there is none.
  qputenv("PULSE_SERVER", "unix:/nonexistent/albryn-test");
  QCoreApplication app(argc, argv);
  ShellSoundTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "shell_sound_test.moc"
