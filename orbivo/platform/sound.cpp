#include "sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
class RealSound : public Sound
{
public:
    void play(const QString &wavPath) override
    {
        if (!effect)
            effect = new QSoundEffect(QCoreApplication::instance());
        effect->stop();
        effect->setSource(QUrl::fromLocalFile(QFileInfo(wavPath).absoluteFilePath()));
        effect->play();
    }

private:
    QPointer<QSoundEffect> effect;
};

Sound *&current()
{
    static Sound *s = nullptr;
    return s;
}
} // namespace

Sound &Sound::get()
{
    static RealSound real;
    return current() ? *current() : real;
}

Sound *Sound::install(Sound *sound)
{
    Sound *previous = current();
    current() = sound;
    return previous;
}

void Sound::playIfExists(const QString &wavPath)
{
    if (!wavPath.isEmpty() && QFileInfo(wavPath).isFile())
        get().play(wavPath);
}
