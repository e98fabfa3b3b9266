#!/usr/bin/perl
# Splits a wine program's stderr: wine's own messages ("[time:][pid:]tid:class:channel:...") go to
# LOG, everything else to stderr as it comes, so that what a test reads of a program's stderr stays
# the program's: split-messages.pl LOG
use strict;

# Without its log (a full disk) wine's messages are dropped: the program's stderr must still flow.
my $log;
open($log, '>>', $ARGV[0]) or open($log, '>', '/dev/null') or die "split-messages.pl: $!\n";
binmode(STDIN);
binmode(STDERR);
binmode($log);

my $message = qr/^(?:\d+\.\d{3}:)?(?:[0-9a-f]{4}:){1,2}(?:trace|err|warn|fixme):/;
# What a message's start can look like before all of it has arrived.
my $opening = qr/^[0-9.:a-f]*(?::[a-z]*)?\z/;
my $head = '';   # the start of a line whose owner is not known yet
my $to = undef;  # where the rest of the current line goes, once known

sub put {
    my ($out, $text) = @_;
    syswrite($out, $text) if length $text;
}

while (1) {
    my $got = sysread(STDIN, my $chunk, 65536);
    last unless $got;
    my $data = $head . $chunk;
    $head = '';
    while (length $data) {
        if (!defined $to) {
            if ($data =~ $message) {
                $to = $log;
            } elsif (index($data, "\n") < 0 && length($data) < 48 && $data =~ $opening) {
                $head = $data;
                last;
            } else {
                $to = \*STDERR;
            }
        }
        my $end = index($data, "\n");
        if ($end < 0) {
            put($to, $data);
            last;
        }
        put($to, substr($data, 0, $end + 1));
        $data = substr($data, $end + 1);
        $to = undef;
    }
}
put(\*STDERR, $head);
