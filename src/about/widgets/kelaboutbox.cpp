/*
 * Builds the modal About box from prepared content: text labels in a column beside the program
 * icon, a memory row, the system line, and a bottom row with the logos and OK. Links and images
 * send their mouse events through the box's event filter, which hands each address to the injected
 * opener. Run reports a memory error through the prompt before the box is shown.
 */
#include "about/widgets/kelaboutbox.h"

#include "core/exception.h"
#include "core/prompt.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

constexpr int kBorderWidth = 10;
constexpr int kIconSize = 40;
constexpr int kToolLogoSize = 32;
const QUrl kToolPage(u"https://www.qt.io/"_s);

// Uses the application's window icon, or the style's generic computer icon when no window icon is
// set.
QIcon ProgramIcon()
{
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : icon;
}

} // namespace

// Only the release-notes path is kept from the content, because the event filter needs it after
// construction; every other value is copied into a label here.
TKelAboutBox::TKelAboutBox(const TAboutBoxContent &content, DocumentOpener opener, QWidget *parent)
    : QDialog(parent), m_opener(std::move(opener)), m_releaseNotesFile(content.releaseNotesFile)
{
    setWindowTitle(content.caption);
    m_application = NewLabel(content.application);
    QFont bold = m_application->font();
    bold.setBold(true);
    m_application->setFont(bold);
    m_version = NewLabel(content.version);
    m_copyright = NewLabel(content.copyright);
    // Text, author, e-mail, address and system line are created even when hidden, so their
    // accessors return a label in every case.
    m_text = NewLabel(content.text, content.showText);
    m_author = NewLabel(content.author, content.showAuthor);
    m_email = NewLink(content.email, content.showEmail);
    m_url = NewLink(content.url, content.showURL);
    m_memoryCaption = NewLabel(content.memoryCaption);
    m_memory = NewLabel(content.physicalMemory);
    m_memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_osInfo = NewLabel(content.osInfo, content.showOSInfo);
    // Creates m_icon and the two logos, which the layouts below place, so it has to run before
    // them.
    CreateImages(content);
    m_ok = new QPushButton(u"OK"_s, this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    for (QLabel *label : {m_application, m_version, m_copyright, m_text, m_author, m_email, m_url})
        texts->addWidget(label);
    auto *top = new QHBoxLayout;
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto *memory = new QHBoxLayout;
    memory->addWidget(m_memoryCaption);
    memory->addStretch(1);
    memory->addWidget(m_memory);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_windowsLogo);
    bottom->addWidget(m_toolLogo);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    // A fixed-size layout makes the dialog follow its contents' size hints, so hidden labels take
    // no room and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(bevel);
    layout->addLayout(memory);
    layout->addWidget(m_osInfo);
    layout->addLayout(bottom);
}

QLabel *TKelAboutBox::NewLabel(const QString &text, bool visible)
{
    auto *label = new QLabel(text, this);
    // Plain text keeps configured strings such as the free text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setVisible(visible);
    return label;
}

QLabel *TKelAboutBox::NewLink(const QString &text, bool visible)
{
    QLabel *label = NewLabel(text, visible);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(Qt::darkBlue));
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    // Mouse events on the link reach eventFilter, which tells the labels apart by pointer to
    // choose the address.
    label->installEventFilter(this);
    return label;
}

void TKelAboutBox::CreateImages(const TAboutBoxContent &content)
{
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->setPixmap(ProgramIcon().pixmap(kIconSize, kIconSize));
    m_icon->setScaledContents(true);
    m_icon->setToolTip(content.iconHint);
    m_icon->installEventFilter(this);

    m_windowsLogo = new QLabel(this);
    m_windowsLogo->setToolTip(u"Designed for Microsoft Windows"_s);
    m_windowsLogo->setVisible(content.showWindowsLogo);

    m_toolLogo = new QLabel(this);
    // The logo is loaded from Qt's own resources; when that resource is absent, the label shows
    // the word "Qt" instead.
    const QPixmap logo(u":/qt-project.org/qmessagebox/images/qtlogo-64.png"_s);
    if (logo.isNull())
        m_toolLogo->setText(u"Qt"_s);
    else
        m_toolLogo->setPixmap(logo.scaled(kToolLogoSize, kToolLogoSize, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation));
    m_toolLogo->setToolTip(u"Built with Qt %1"_s.arg(QString::fromLatin1(qVersion())));
    m_toolLogo->setVisible(content.showToolLogo);
    m_toolLogo->installEventFilter(this);
}

void TKelAboutBox::Open(const QUrl &url) const
{
    // The box has nothing to offer when the desktop cannot open an address.
    if (m_opener)
        IgnoreResult(m_opener(url), "an address that does not open leaves the box as it is");
}

bool TKelAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // Links react to a single click, on its release; the icon and the tool logo react only to a
    // double click.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_url)
            Open(QUrl(m_url->text()));
        else if (watched == m_email)
            Open(QUrl(u"mailto:"_s + m_email->text()));
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // Without a release-notes file, a double click on the icon does nothing.
        if (watched == m_icon && !m_releaseNotesFile.isEmpty())
            Open(QUrl::fromLocalFile(m_releaseNotesFile));
        else if (watched == m_toolLogo)
            Open(kToolPage);
    }
    // The base filter's answer is returned, so nothing here blocks the labels' own mouse handling.
    return QDialog::eventFilter(watched, event);
}

bool TKelAboutBox::Run(const TAboutBoxContent &content, const DocumentOpener &opener,
                       Prompt &prompt)
{
    // The memory error is shown first, and the box still opens with whatever memory text the
    // content holds.
    if (!content.physicalMemoryError.isEmpty())
        prompt.Ask(content.physicalMemoryError, PromptButton::Ok, PromptIcon::Error);
    // The box lives on the stack and has no parent, so it is destroyed when Run returns.
    TKelAboutBox box(content, opener);
    return box.exec() == QDialog::Accepted;
}

} // namespace quarrix
