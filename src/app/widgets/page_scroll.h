#pragma once

class QScrollArea;
class QWidget;

namespace zelmo {

// The scroll area of a page: no frame, no horizontal bar, the content as
// wide as the view, and the page's background showing through.
QScrollArea *pageScrollArea(QWidget *parent = nullptr);

} // namespace zelmo
