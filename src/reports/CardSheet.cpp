/*
 * Builds the report layout of the vehicle card sheet from a fixed table of 32 fields and lets
 * callers fill it. layout() draws the title bar, the framed photo area and, for each field, a
 * caption band over a framed value box, placing them from the constants below. The accessors turn
 * a field index into object names and captions, and setValue() and setPhoto() write into a layout
 * built by layout().
 */
#include "reports/CardSheet.h"

namespace cardsheet {

namespace {

// row is the sheet row (0-11) that the field sits in; caption is the text printed in the blue band
// above the value.
struct FieldDef {
    int row;
    const char* caption;
    const char* name; // the card box without its "txt"
};
// The entries must be grouped by row in ascending order: layout() counts columns by comparing each
// entry's row with the one before it.
constexpr FieldDef kFieldDefs[kFields] = {
    {0, "TIPO VEICOLO", "Tipo"},
    {0, "DESTINAZIONE ED USO", "Destinazione"},
    {1, "MARCA", "Marca"},
    {1, "MODELLO", "Modello"},
    {2, "TARGA", "Targa"},
    {2, "IMMATRICOLAZIONE", "Anno"},
    {2, "COLORE", "Colore"},
    {3, "TELAIO", "Telaio"},
    {3, "STATO VEICOLO", "Stato"},
    {3, "CHILOMETRI PERCORSI", "Chilometri"},
    {3, "DATA LETTURA", "Lettura"},
    {4, "PNEUMATICI", "Pneumatici"},
    {4, "ALIMENTAZIONE", "Alimentazione"},
    {4, "CILINDRATA", "Cilindrata"},
    {5, "kW", "KW"},
    {5, "PORTATA MASSIMA", "Portata"},
    {5, "COMPATIBILITA' AMBIENTALE", "Ambiente"},
    {6, "NUMERO POSTI", "Posti"},
    {6, "COMPAGNIA ASSICURATIVA", "Compagnia"},
    {7, "TEL. ASSICURATORE", "TelAssicuratore"},
    {7, "IMPORTO POLIZZA", "Polizza"},
    {7, "AUTISTA", "Autista"},
    {7, "TEL. AUTISTA", "TelAutista"},
    {8, "MECCANICO", "Meccanico"},
    {8, "TEL. MECCANICO", "TelMeccanico"},
    {8, "SCADENZA REVISIONE", "ScadRevisione"},
    {8, "SCADENZA TAGLIANDO", "ScadTagliando"},
    {9, "SCAD. ASSICURAZIONE", "ScadAssicurazione"},
    {9, "SCADENZA BOLLO", "ScadBollo"},
    {9, "PROPRIETARIO", "Proprietario"},
    {10, "INCIDENTI SUBITI", "Incidenti"},
    {11, "NOTE", "Note"},
};

// Geometry of the sheet, in millimetres from the top-left corner of the printable area (190 x 277).
constexpr double kWidth = 190;
constexpr double kTitleHeight = 9;
constexpr double kPhotoTop = 11;
constexpr double kPhotoHeight = 87;
constexpr double kPhotoInset = 0.5;
constexpr double kFirstRowTop = 101;
constexpr double kCaptionHeight = 5;
constexpr double kValueHeight = 7.6;
// 5 + 7.6 + 2 = 14.6 mm from one row's top to the next: caption, value, then a 2 mm gap.
constexpr double kRowPitch = kCaptionHeight + kValueHeight + 2;
constexpr double kColumnGap = 2;
constexpr double kTextInset = 1.5;
// 101 + 12 × 14.6 = 276.2 mm, which is the height of the single band.
constexpr double kPageHeight = kFirstRowTop + kRows * kRowPitch;

const QColor kRoyalBlue(0x41, 0x69, 0xE1);

// The last row ends at 101 + 11 × 14.6 + 12.6 = 274.2 mm, within the 277 mm printable height.
static_assert(kFirstRowTop + (kRows - 1) * kRowPitch + kCaptionHeight + kValueHeight <= 277,
              "the twelve rows fit on the A4 page inside its margins");

// The field's name appended to a prefix, for example "shpTit" with field 0 gives "shpTitTipo". i
// must be 0 to 31.
QString suffixed(const char* prefix, int i)
{
    return QLatin1String(prefix) + QLatin1String(kFieldDefs[i].name);
}

// Fields of `row` sit side by side, equally wide, across the page.
int fieldsInRow(int row)
{
    // Linear scan of the table. Row 3 has 4 fields, while rows 10 and 11 have one each.
    int n = 0;
    for (const FieldDef& f : kFieldDefs)
        n += f.row == row ? 1 : 0;
    return n;
}

} // namespace

QString valueObject(int i)
{
    return suffixed("txt", i);
}

QString caption(int i)
{
    return QLatin1String(kFieldDefs[i].caption);
}

QString captionObject(int i)
{
    return suffixed("tit", i);
}

QString frameObject(int i)
{
    return suffixed("shp", i);
}

int row(int i)
{
    return kFieldDefs[i].row;
}

void setValue(report::ReportLayout& sheet, int i, const QString& text)
{
    sheet.text(valueObject(i)).setLines({text});
}

void setPhoto(report::ReportLayout& sheet, const QImage& photo)
{
    sheet.picture(photoObject()).setImage(photo);
    // A null image shows "Nessuna foto"; a real photo clears that text.
    sheet.text(noPhotoObject()).setLines(photo.isNull() ? QStringList{QStringLiteral("Nessuna foto")} : QStringList{});
}

report::ReportLayout layout()
{
    report::ReportLayout l(QStringLiteral("Scheda Veicolo"));
    l.setPageSize(QPageSize(QPageSize::A4));
    l.setOrientation(QPageLayout::Portrait);
    l.setMargins(QMarginsF(10, 10, 10, 10));

    auto& page = l.addBand(QStringLiteral("repDocumento"), report::Band::Kind::Title, kPageHeight);

    page.addBox(QStringLiteral("shpTitolo"), {0, 0, kWidth, kTitleHeight}, kRoyalBlue);
    auto& title = page.addText(QStringLiteral("titSchedaVeicolo"), {0, 0, kWidth, kTitleHeight},
                               QStringLiteral("SCHEDA VEICOLO"));
    title.font = {QStringLiteral("Arial"), 12, false};
    title.color = Qt::white;
    title.alignment = Qt::AlignCenter;

    const QRectF photoArea(0, kPhotoTop, kWidth, kPhotoHeight);
    page.addBox(QStringLiteral("shpFoto"), photoArea, QColor(), report::thinFrame(kRoyalBlue));
    // The photo fills the area inside its frame, never covering it.
    page.addPicture(photoObject(), photoArea.adjusted(kPhotoInset, kPhotoInset, -kPhotoInset, -kPhotoInset));
    auto& noPhoto = page.addText(noPhotoObject(), photoArea);
    noPhoto.font = {QStringLiteral("Arial"), 10, false};
    noPhoto.color = Qt::gray;
    noPhoto.alignment = Qt::AlignCenter;

    const report::Font captionFont{QStringLiteral("Arial"), 8, true};
    const report::Font valueFont{QStringLiteral("Arial"), 8, false};
    int column = 0;
    for (int i = 0; i < kFields; ++i) {
        const int r = row(i);
        // The column restarts at 0 whenever the row changes from the previous field's row.
        column = i > 0 && row(i - 1) == r ? column + 1 : 0;
        const int columns = fieldsInRow(r);
        // Example for row 3, with four fields: width = (190 − 3 × 2) / 4 = 46 mm, so the third
        // field (column 2) starts at 2 × 48 = 96 mm. A row with one field spans the full 190 mm.
        const double width = (kWidth - (columns - 1) * kColumnGap) / columns;
        const double left = column * (width + kColumnGap);
        const double top = kFirstRowTop + r * kRowPitch;
        const double valueTop = top + kCaptionHeight;

        page.addBox(suffixed("shpTit", i), {left, top, width, kCaptionHeight}, kRoyalBlue);
        auto& cap = page.addText(captionObject(i), {left + kTextInset, top, width - 2 * kTextInset, kCaptionHeight},
                                 caption(i));
        cap.font = captionFont;
        cap.color = Qt::white;

        page.addBox(frameObject(i), {left, valueTop, width, kValueHeight}, Qt::white, report::thinFrame(kRoyalBlue));
        // The value text is inset 1.5 mm on each side inside its white frame, as the caption text
        // is inside its band.
        auto& value = page.addText(valueObject(i), {left + kTextInset, valueTop, width - 2 * kTextInset, kValueHeight});
        value.font = valueFont;
        value.color = Qt::black;
    }
    return l;
}

} // namespace cardsheet
