#pragma once

#include <QString>

#include <optional>

/// A web address guessed from a window title.
struct TitleAddress {
    /// The whole address, "https://" put in front when the title showed none.
    QString urlString;
    /// Its host, in the letter case the title shows.
    QString domain;
};

/// The web address a window title shows: the first token (cut at white space, "|" and "-") that
/// reads as an address with a host once brackets and quotes are trimmed and "https://" is put in
/// front of one without a scheme. Pure.
std::optional<TitleAddress> urlFromWindowTitle(const std::optional<QString> &title);
