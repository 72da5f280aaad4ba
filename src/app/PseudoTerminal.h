// CPseudoTerminal: the terminal a run the window starts writes to and reads from: a
// pseudo-terminal pair whose master this window reads (as soon as output arrives, also while
// the document waits) and writes the typed input to, and whose slave becomes the child's
// controlling terminal and its descriptors 0, 1 and 2. Owns the master, and a slave descriptor
// only until the child has opened its own, so that the end of the run's last process hangs
// the terminal up.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

class CPseudoTerminal : public QObject {
public:
    CPseudoTerminal();
    ~CPseudoTerminal() override;
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // Makes the pair (nColumns x nRows); false, with the reason, when the system has none.
    bool Open(int nColumns, int nRows, QString* pError);
    bool IsOpen() const { return m_nMaster >= 0; }
    // The slave's device path (/dev/pts/N); empty before Open.
    const QByteArray& SlaveName() const { return m_slaveName; }
    // To be run in the child between fork and exec (async-signal-safe calls only): a session
    // of its own with the slave as its controlling terminal on descriptors 0, 1 and 2.
    // Returns at once if the slave cannot be opened; exec then runs with the old descriptors.
    static void SetUpChild(const char* pszSlaveName);
    // The child has started (and opened the slave): the window's own slave descriptor goes.
    void CloseSlave();

    // Queues bytes for the child to read; written as the terminal takes them.
    void Write(const QByteArray& bytes);
    // The terminal's end-of-file character (VEOF, normally ^D); it ends the child's read when
    // its line is empty, as at the start of a line.
    void SendEndOfFile();
    void SetSize(int nColumns, int nRows);
    // Reads what the child has written so far and hands it on (the end of a run reads the rest).
    void Drain();

    // Called with each piece of output, in order.
    std::function<void(const QByteArray&)> m_fnOutput;
    // Called once when no process has the slave open any more (every writer has gone).
    std::function<void()> m_fnHungUp;

private:
    void ReadAvailable();
    void FlushInput();

    int m_nMaster = -1;
    int m_nSlave = -1;   // the window's slave descriptor until CloseSlave
    QByteArray m_slaveName;
    QSocketNotifier* m_pReadNotifier = nullptr;    // owned (child)
    QSocketNotifier* m_pWriteNotifier = nullptr;   // owned (child); only while input waits
    QByteArray m_pendingInput;                     // not yet taken by the terminal
    bool m_bHungUp = false;
};
