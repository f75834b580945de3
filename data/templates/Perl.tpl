#!/usr/bin/perl
use strict;
use warnings;

# script.pl

sub main {
    print "Hello, world!\n";
    return 0;
}

exit main();
