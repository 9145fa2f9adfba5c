#pragma once

#include <QString>

namespace quarrix {

/// Everything the About box shows, worked out by TKelAboutDialog before the box opens,
/// so the box only lays it out.
struct TAboutBoxContent
{
    QString caption;             ///< the box's window caption, "About " + title
    QString application;         ///< ApplicationLabel: the title
    QString version;             ///< VersionLabel, with build and " (64-bit)" as configured
    QString copyright;           ///< CopyrightLabel
    QString text;                ///< TextLabel
    QString author;              ///< AuthorLabel
    QString email;               ///< EmailLabel; a click writes to it
    QString url;                 ///< URLLabel; a click opens it
    QString memoryCaption;       ///< PhysicalMemoryLabel, ending in " :"
    QString physicalMemory;      ///< PhysMem; empty when the system did not tell
    QString physicalMemoryError; ///< why the system did not tell; empty when it did
    QString osInfo;              ///< OSInfoLabel
    QString releaseNotesFile;    ///< opened by a double click on the icon; empty if none
    QString iconHint;            ///< the icon's hint: set only when release notes exist
    bool showAuthor = false;
    bool showEmail = false;
    bool showOSInfo = false;
    bool showText = false;
    bool showURL = false;
    bool showToolLogo = false;
    bool showWindowsLogo = false;
};

} // namespace quarrix
