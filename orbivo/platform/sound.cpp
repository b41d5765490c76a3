#include "sound.h"

#include "platform/seam.h"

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

} // namespace

Sound &Sound::get()
{
    static RealSound real;
    return Seam<Sound>::get(real);
}

Sound *Sound::install(Sound *sound)
{
    return Seam<Sound>::install(sound);
}

void Sound::playIfExists(const QString &wavPath)
{
    if (!wavPath.isEmpty() && QFileInfo(wavPath).isFile())
        get().play(wavPath);
}
