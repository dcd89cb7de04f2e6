#pragma once

#include "journal/journal_markdown.h"
#include "journal/journal_pdf.h"

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QTextLayout>

#include <memory>

class QPaintDevice;
class QPainter;
class QPdfWriter;

namespace zelmo {

// One text role of the document: its font size and weight, colour and the
// extra space between its lines.
struct PdfRole {
    double size;
    bool bold;
    QColor colour;
    double lineSpacing = 0;

    QFont font() const;
};

// Text laid out to a width with the document's fonts: its lines are placed
// one by one, so a paragraph may continue on the next page.
class PdfParagraph {
public:
    PdfParagraph(const QString &text, const PdfRole &role, double width, QPaintDevice *device,
                 Qt::Alignment alignment = Qt::AlignLeft);
    // A marker and runs in the role's font, the bold runs in its bold cut.
    PdfParagraph(const QString &marker, const QList<MarkdownRun> &runs, const PdfRole &role, double width,
                 QPaintDevice *device);

    int lineCount() const;
    // The line's own height.
    double lineHeight(int line) const;
    double height() const;
    double naturalWidth() const;
    const PdfRole &role() const { return m_role; }
    void drawLine(QPainter &painter, int line, const QPointF &topLeft) const;

private:
    void layOut(double width, Qt::Alignment alignment);

    PdfRole m_role;
    std::unique_ptr<QTextLayout> m_layout;
};

// A picture as it prints: its size on the page and the pixels it is decoded
// at; unreadable when its header could not be read.
struct PdfPicture {
    QString path;
    QString name;
    QSizeF size;
    QSize pixels;
    bool readable = false;

    // Reads the file's header only.
    static PdfPicture of(const QString &path, const QString &name, double columnWidth);
};

// Lays the document out page by page: once to count the pages (no painter),
// then again painting, with the count in every footer.
class PdfLayout {
public:
    PdfLayout(QPdfWriter &writer, QPainter *painter, int pageCount);

    // False when cancelled on the way.
    bool run(const JournalPdf::Input &input, JournalPdf::Progress *progress);
    int pages() const { return m_page; }

    static PdfRole coverTitle();
    static PdfRole coverName();
    static PdfRole coverRange();
    static PdfRole meta();
    static PdfRole title();
    static PdfRole body();
    static PdfRole heading();
    static PdfRole quote();
    static PdfRole note();
    static PdfRole tags();
    static PdfRole footer();

private:
    double width() const;
    bool painting() const { return m_painter != nullptr; }
    // Space that is left out at the top of a page.
    void gap(double height);
    // Starts a new page unless the height fits on this one.
    void room(double height);
    void newPage();
    void drawFooter();
    void lines(const PdfParagraph &paragraph, double indent = 0, double spacing = -1);

    void cover(const JournalPdf::Input &input);
    void entry(const JournalPdf::Entry &item);
    void header(const JournalEntry &entry);
    void body(const QString &text);
    void quoteBlock(const PdfParagraph &paragraph);
    void pictures(const QList<PdfPicture> &pictures);
    void picture(const PdfPicture &picture, const QRectF &place);
    void notes(const QStringList &notes);
    void tagLine(const QStringList &tags);

    QPdfWriter &m_writer;
    QPainter *m_painter;
    int m_pageCount;
    int m_page = 1;
    double m_y = 0;
    double m_bottom = 0;
};

} // namespace zelmo
