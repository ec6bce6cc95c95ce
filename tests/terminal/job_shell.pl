#!/usr/bin/perl
# A minimal job-control shell for the real-terminal tests.
# Usage: job_shell.pl <meta dir> <command> [args...]
#
# Runs the command as the terminal's foreground job, in a process group of its
# own, as an interactive shell does, so a stop signal really stops it. Unlike
# an interactive shell it never saves or restores the terminal's modes: the
# tests see exactly what the program leaves behind, also while it is stopped.
#
# Writes <meta>/pid (the job's pid). When the job stops, it takes the terminal
# back, writes `stty -a` to <meta>/stopped-stty and creates <meta>/stopped;
# once <meta>/resume appears it removes both, hands the terminal to the job
# again and continues it, as `fg` does. Exits with the job's status, 128 plus
# the signal number for a job ended by a signal.
use strict;
use warnings;
use POSIX ();

my ($meta, @command) = @ARGV;
die "usage: $0 <meta dir> <command> [args...]\n" unless defined $meta && @command;

open(my $tty, '+<', '/dev/tty') or die "job_shell: no terminal: $!\n";
my $ttyFd = fileno($tty);
# Handing the terminal over from the background would stop this shell.
$SIG{TTOU} = 'IGNORE';

sub touch { open(my $f, '>', $_[0]) or die "job_shell: $_[0]: $!\n"; close $f; }

# Ends with the job's status as a shell reports it.
sub exit_as {
    my ($status) = @_;
    exit(POSIX::WIFSIGNALED($status) ? 128 + POSIX::WTERMSIG($status) : POSIX::WEXITSTATUS($status));
}

pipe(my $go, my $ready) or die "job_shell: pipe: $!\n";
my $pid = fork() // die "job_shell: fork: $!\n";
if ($pid == 0) {
    close $ready;
    POSIX::setpgid(0, 0);
    # Start only once the terminal is the job's, or the program's first
    # tcsetattr would stop it with SIGTTOU.
    sysread($go, my $byte, 1);
    close $go;
    close $tty;
    $SIG{TTOU} = 'DEFAULT';
    exec { $command[0] } @command or print STDERR "job_shell: $command[0]: $!\n";
    POSIX::_exit(127);
}
close $go;
POSIX::setpgid($pid, $pid);
POSIX::tcsetpgrp($ttyFd, $pid);
open(my $pidFile, '>', "$meta/pid.tmp") or die "job_shell: $meta/pid.tmp: $!\n";
print $pidFile "$pid\n";
close $pidFile;
rename("$meta/pid.tmp", "$meta/pid");
close $ready;

for (;;) {
    my $got = waitpid($pid, POSIX::WUNTRACED());
    next if $got < 0 && $!{EINTR};
    die "job_shell: waitpid: $!\n" if $got < 0;
    my $status = ${^CHILD_ERROR_NATIVE};  # $? reads 0 for a stopped job
    POSIX::tcsetpgrp($ttyFd, POSIX::getpgrp());
    if (POSIX::WIFSTOPPED($status)) {
        system("stty -a > '$meta/stopped-stty' 2>&1");
        touch("$meta/stopped");
        until (-e "$meta/resume") {
            # Killed while stopped (the test gave up): report that as usual.
            if (waitpid($pid, POSIX::WNOHANG()) == $pid) {
                unlink("$meta/stopped");
                exit_as(${^CHILD_ERROR_NATIVE});
            }
            select(undef, undef, undef, 0.02);
        }
        unlink("$meta/resume", "$meta/stopped", "$meta/stopped-stty");
        POSIX::tcsetpgrp($ttyFd, $pid);
        kill('CONT', -$pid);
        next;
    }
    exit_as($status);
}
