#pragma once
// The author's data, shown by the about-the-author program (Vizytka) and by Orbivo's about
// window, which both include this file. Project placeholders: no real person's data.
#include <QStringView>

namespace Author {

inline constexpr QStringView Name = u"Zespół projektu Orbivo";

// The profile lines below the name, top to bottom; the firm line is drawn centred and bold.
inline constexpr QStringView Studies = u"Wykształcenie: geografia i informatyka";
inline constexpr QStringView Specialisations = u"Specjalności: kartografia szkolna, programy edukacyjne";
inline constexpr QStringView Interests = u"Zainteresowania: mapy, podróże, nauka przez zabawę";
inline constexpr QStringView Residence = u"Miejsce zamieszkania: Polska";
inline constexpr QStringView Firm = u"Pracownia Orbivo - programy dla szkół";

// ".example" addresses are reserved for examples: they reach nobody.
inline constexpr QStringView Email = u"autor@orbivo.example";
inline constexpr QStringView SecondEmail = u"zespol@orbivo.example";
inline constexpr QStringView WebPage = u"https://orbivo.example/";
inline constexpr QStringView Telephone = u"+48 000 000 000";

// The maker's lines of Orbivo's about window (project placeholders like the data above).
inline constexpr QStringView Signature = Firm;
inline constexpr QStringView Tagline = u"Geografia na mapie, krok po kroku";
inline constexpr QStringView Notice = u"Dane kontaktowe są przykładowe (projekt szkolny Orbivo).";
// What the maps of the tests are made from.
inline constexpr QStringView MapCredit = u"Mapy testów: dane Natural Earth (domena publiczna)";
inline constexpr QStringView BorderCredit = u"Granice województw: GUGiK PRG, opracowanie polska-geojson (MIT)";

// The logo: an SVG drawn for a 153 x 49 picture; shown stretched to the picture's size.
inline constexpr char LogoSvg[] = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" viewBox="0 0 153 49">
  <defs>
    <linearGradient id="band" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#F2F8FF"/><stop offset="1" stop-color="#D6E8FA"/>
    </linearGradient>
    <radialGradient id="sea" cx="0.38" cy="0.32" r="0.75">
      <stop offset="0" stop-color="#9CD6FF"/><stop offset="1" stop-color="#1D5FA8"/>
    </radialGradient>
  </defs>
  <rect x="0.5" y="0.5" width="152" height="48" rx="7" fill="url(#band)" stroke="#7FA8D6"/>
  <circle cx="24.5" cy="25.5" r="18" fill="url(#sea)" stroke="#22406A" stroke-width="1.4"/>
  <g fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="0.8">
    <ellipse cx="24.5" cy="25.5" rx="8" ry="18"/>
    <path d="M6.5 25.5 H42.5 M9.2 16.5 H39.8 M9.2 34.5 H39.8"/>
  </g>
  <path d="M15 15 C19 11 27 12 29 16 C31 20 26 22 25 26 C24 31 20 35 17 32 C14 29 17 25 14 22 C12 20 12 17 15 15 Z"
        fill="#57B25A" stroke="#22406A" stroke-width="0.8" stroke-linejoin="round"/>
  <path d="M31 34 C33 31 37 31 38 33 C37 37 34 39 31 38 Z" fill="#57B25A" stroke="#22406A" stroke-width="0.8"/>
  <path d="M30 21 C28 17 24.5 15 24.5 11.5 A5.5 5.5 0 1 1 35.5 11.5 C35.5 15 32 17 30 21 Z"
        fill="#D83A2E" stroke="#22406A" stroke-width="0.9" stroke-linejoin="round"/>
  <circle cx="30" cy="11.5" r="2" fill="#FFFFFF"/>
  <text x="50" y="26" font-family="sans-serif" font-weight="bold" font-size="21" fill="#1D4E89">Orbivo</text>
  <text x="51" y="40" font-family="sans-serif" font-size="10.5" fill="#0F7777">zespół projektu</text>
</svg>
)svg";

} // namespace Author
