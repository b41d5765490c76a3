#pragma once
#include <QString>

// Plays WAV files asynchronously. A missing file, or no sound device, means silence.
class Sound
{
public:
    virtual ~Sound() = default;
    virtual void play(const QString &wavPath) = 0;

    static Sound &get();
    static Sound *install(Sound *sound);

    // Plays the file only when it exists; the check every player of Orbivo makes.
    static void playIfExists(const QString &wavPath);
};
