#pragma once

#include <QWidget>

class QProgressBar;

namespace zelmo {

class TextButton;
class TextView;

// The line above the files while files are being added: how many of how
// many, a bar of the bytes copied, and Cancel, which stops before the next
// file (the file being copied is kept whole or not at all).
class FileAddProgress : public QWidget {
    Q_OBJECT
public:
    explicit FileAddProgress(QWidget *parent = nullptr);

    void start(int files, qint64 bytes);
    // Before the file numbered `file` (from 0), with the bytes copied so far.
    void step(int file, qint64 bytesDone);
    bool isCancelled() const { return m_cancelled; }

    TextView *textView() const { return m_text; }
    QProgressBar *bar() const { return m_bar; }
    TextButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void cancelRequested();

private:
    TextView *m_text;
    QProgressBar *m_bar;
    TextButton *m_cancel;
    int m_files = 0;
    qint64 m_bytes = 0;
    bool m_cancelled = false;
};

} // namespace zelmo
