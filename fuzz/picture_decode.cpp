// fuzz-links: orvanta_ui
// Shows arbitrary bytes as a stored picture: format recognition, Qt's image readers with
// their allocation limit, and the metafile conversions of libwmf and libemf2svg.
#include "db/tree/ui/PictureDecoder.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Painting the converted metafiles needs a GUI application; no display is used.
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "picture_decode";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    const DecodedPicture d = PictureDecoder::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    Q_UNUSED(d);
    return 0;
}
