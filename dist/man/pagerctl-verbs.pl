#!/usr/bin/perl
# Prints a help2man include file with a VERBS section made of the --help of every verb that
# "pagerctl --help" lists, so that the man page follows the options of the pagerctl it is made from.
# Usage: pagerctl-verbs.pl PAGERCTL OUTPUT
use strict;
use warnings;

my ($pagerctl, $output) = @ARGV;
die "usage: $0 PAGERCTL OUTPUT\n" unless defined $output;

sub help {
  my $text = qx{"$pagerctl" @_ --help};
  die "$pagerctl @_ --help failed\n" if $?;
  return $text;
}

# Text as it is printed: roff escapes for backslashes and minus signs, no line starting a request.
sub roff {
  my $text = shift;
  $text =~ s/\\/\\e/g;
  $text =~ s/-/\\-/g;
  $text =~ s/^([.'])/\\&$1/;
  return $text;
}

my ($listing) = help() =~ /^Verbs:\n(.*)/ms or die "pagerctl --help lists no verbs\n";
my @verbs = $listing =~ /^  ([a-z]+) /mg;

open(my $out, '>', $output) or die "$output: $!\n";
print $out "[VERBS]\n";
for my $verb (@verbs) {
  print $out ".SS $verb\n";
  for my $line (split /\n/, help($verb)) {
    next if $line eq '';
    if ($line =~ /^  (\S.*?)(?: {2,}(\S.*))?$/) {    # an option or positional, its text beside it or below
      print $out ".TP\n\\fB", roff($1), "\\fR\n";
      print $out roff($2), "\n" if defined $2;
    } elsif ($line =~ /^ {3,}(\S.*)$/) {
      print $out roff($1), "\n";
    } else {
      print $out ".PP\n", roff($line), "\n";
    }
  }
}
close($out) or die "$output: $!\n";
